/*
 * Registers the movement detail and summary windows with the shell under their object names; each
 * factory builds a new dialog on the given parent.
 */
#include "stats/ui/movement_windows.h"

#include "stats/ui/movement_window.h"

namespace jxc {

void registerMovementWindows(const std::function<void(const QString &, MovementWindowFactory)> &add)
{
    add(QStringLiteral("TF_Jxcmx"), [](QWidget *parent) -> QDialog * { return new TF_Jxcmx(parent); });
    add(QStringLiteral("TF_Jxchz"), [](QWidget *parent) -> QDialog * { return new TF_Jxchz(parent); });
}

} // namespace jxc
