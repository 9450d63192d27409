/*
 * Registers each master window under its form name, together with a factory that builds it on the
 * given parent. Suppliers and customers share PartnerWindow with different books, and the
 * department, colour, unit and shelf windows share CodeListWindow, chosen by DictionaryKind.
 */
#include "master/ui/master_windows.h"

#include "master/ui/code_list_window.h"
#include "master/ui/goods_window.h"
#include "master/ui/partner_windows.h"

namespace jxc {

void registerMasterWindows(const MasterWindowAdder &add)
{
    // Each factory returns a new window parented to p, so Qt's parent ownership deletes it with
    // the parent.
    add(QStringLiteral("TF_Spxxgl"), [](QWidget *p) -> QDialog * { return new GoodsWindow(p); });
    add(QStringLiteral("TF_Ghsgl"), [](QWidget *p) -> QDialog * { return new PartnerWindow(PartnerBook::suppliers(), p); });
    add(QStringLiteral("TF_Khgl"), [](QWidget *p) -> QDialog * { return new PartnerWindow(PartnerBook::customers(), p); });
    add(QStringLiteral("TF_Dept"), [](QWidget *p) -> QDialog * { return new CodeListWindow(DictionaryKind::Department, {}, {}, p); });
    add(QStringLiteral("TF_Color"), [](QWidget *p) -> QDialog * { return new CodeListWindow(DictionaryKind::Colour, {}, {}, p); });
    add(QStringLiteral("TF_Dwgl"), [](QWidget *p) -> QDialog * { return new CodeListWindow(DictionaryKind::Unit, {}, {}, p); });
    add(QStringLiteral("TF_HJxx"), [](QWidget *p) -> QDialog * { return new CodeListWindow(DictionaryKind::Shelf, {}, {}, p); });
}

} // namespace jxc
