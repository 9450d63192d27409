/*
 * Registers the four outbound windows with the shell by name. Each factory creates a new window
 * under the parent it is given.
 */
#include "outbound/ui/outbound_windows.h"

#include "outbound/ui/bmly.h"
#include "outbound/ui/spxs.h"

namespace jxc {

void registerOutboundWindows(const std::function<void(const QString &, OutboundWindowFactory)> &add)
{
    add(QStringLiteral("TF_Spxs"), [](QWidget *parent) -> QDialog * { return new TF_Spxs(parent); });
    add(QStringLiteral("TF_Xsth"), [](QWidget *parent) -> QDialog * { return new TF_Xsth(parent); });
    add(QStringLiteral("TF_Bmly"), [](QWidget *parent) -> QDialog * { return new TF_Bmly(parent); });
    add(QStringLiteral("TF_Bmth"), [](QWidget *parent) -> QDialog * { return new TF_Bmth(parent); });
}

} // namespace jxc
