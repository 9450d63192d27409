#include "outbound/ui/outbound_windows.h"

#include "outbound/ui/spxs.h"

namespace jxc {

void registerOutboundWindows(const std::function<void(const QString &, OutboundWindowFactory)> &add)
{
    add(QStringLiteral("TF_Spxs"), [](QWidget *parent) -> QDialog * { return new TF_Spxs(parent); });
    add(QStringLiteral("TF_Xsth"), [](QWidget *parent) -> QDialog * { return new TF_Xsth(parent); });
}

} // namespace jxc
