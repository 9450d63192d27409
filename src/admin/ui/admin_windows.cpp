/*
 * Registers one factory per administration window under its class name; each factory creates a new
 * dialog with the given parent when the shell asks for it. TF_Backup and TF_Backup2 are the same
 * class in its Full and Simple forms. The opener is passed through so that TF_Sjql can open
 * TF_Guide, and TF_Guide can open other windows, by name rather than by type.
 */
#include "admin/ui/admin_windows.h"

#include "admin/ui/tf_admin.h"
#include "admin/ui/tf_backup.h"
#include "admin/ui/tf_guide.h"
#include "admin/ui/tf_nzjs.h"
#include "admin/ui/tf_role.h"
#include "admin/ui/tf_sjql.h"
#include "admin/ui/tf_xtcs.h"
#include "admin/ui/tf_ztgl.h"

namespace jxc {

void registerAdminWindows(const AdminWindowAdder &add, const AdminWindowOpener &open)
{
    add(QStringLiteral("TF_Sjql"), [open](QWidget *p) -> QDialog * {
        return new TF_Sjql([open](QWidget *parent) { open(parent, QStringLiteral("TF_Guide")); }, p);
    });
    add(QStringLiteral("TF_Backup"), [](QWidget *p) -> QDialog * { return new TF_Backup(TF_Backup::Form::Full, p); });
    add(QStringLiteral("TF_Xtcs"), [](QWidget *p) -> QDialog * { return new TF_Xtcs(p); });
    add(QStringLiteral("TF_Guide"), [open](QWidget *p) -> QDialog * { return new TF_Guide(open, p); });
    add(QStringLiteral("TF_Admin"), [](QWidget *p) -> QDialog * { return new TF_Admin(p); });
    add(QStringLiteral("TF_Role"), [](QWidget *p) -> QDialog * { return new TF_Role(p); });
    add(QStringLiteral("TF_Ztgl"), [](QWidget *p) -> QDialog * { return new TF_Ztgl(p); });
    add(QStringLiteral("TF_Nzjs"), [](QWidget *p) -> QDialog * { return new TF_Nzjs(p); });
    add(QStringLiteral("TF_Backup2"), [](QWidget *p) -> QDialog * { return new TF_Backup(TF_Backup::Form::Simple, p); });
}

} // namespace jxc
