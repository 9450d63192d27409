#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace jxc {

using InventoryWindowFactory = std::function<QDialog *(QWidget *parent)>;

// Hands every main-window window of the inventory module to the shell.
void registerInventoryWindows(const std::function<void(const QString &name, InventoryWindowFactory factory)> &add);

} // namespace jxc
