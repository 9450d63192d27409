/*
 * Registers the three inventory windows with the shell under their object names. Each factory
 * creates a new dialog with the given parent, so ownership follows Qt parenting.
 */
#include "inventory/ui/inventory_windows.h"

#include "inventory/ui/stock_windows.h"
#include "inventory/ui/tf_kcpd.h"

namespace jxc {

void registerInventoryWindows(const std::function<void(const QString &, InventoryWindowFactory)> &add)
{
    add(QStringLiteral("TF_Kcpd"), [](QWidget *parent) -> QDialog * { return new TF_Kcpd(parent); });
    add(QStringLiteral("TF_Kccx"), [](QWidget *parent) -> QDialog * { return new TF_Kccx(parent); });
    add(QStringLiteral("TF_Kcbj"), [](QWidget *parent) -> QDialog * { return new TF_Kcbj(parent); });
}

} // namespace jxc
