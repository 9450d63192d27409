#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace jxc {

using MovementWindowFactory = std::function<QDialog *(QWidget *parent)>;

// Hands the movement detail and summary windows to the shell.
void registerMovementWindows(const std::function<void(const QString &name, MovementWindowFactory factory)> &add);

} // namespace jxc
