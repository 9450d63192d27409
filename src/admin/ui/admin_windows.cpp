#include "admin/ui/admin_windows.h"

#include "admin/ui/tf_backup.h"

namespace jxc {

void registerAdminWindows(const AdminWindowAdder &add)
{
    add(QStringLiteral("TF_Backup"), [](QWidget *p) -> QDialog * { return new TF_Backup(TF_Backup::Form::Full, p); });
    add(QStringLiteral("TF_Backup2"), [](QWidget *p) -> QDialog * { return new TF_Backup(TF_Backup::Form::Simple, p); });
}

} // namespace jxc
