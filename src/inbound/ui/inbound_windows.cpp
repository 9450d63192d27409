/*
 * Hands the shell one factory for each of the four inbound document windows, keyed by the same
 * name that window later gives itself as its object name.
 */
#include "inbound/ui/inbound_windows.h"

#include "inbound/ui/tf_cgjh.h"
#include "inbound/ui/tf_scrk.h"

namespace jxc {

void registerInboundWindows(const std::function<void(const QString &, InboundWindowFactory)> &add)
{
    // Each call builds a new window under the given parent; nothing is cached between calls.
    add(QStringLiteral("TF_Cgjh"), [](QWidget *parent) -> QDialog * { return new TF_Cgjh(parent); });
    add(QStringLiteral("TF_Cgth"), [](QWidget *parent) -> QDialog * { return new TF_Cgth(parent); });
    add(QStringLiteral("TF_Scrk"), [](QWidget *parent) -> QDialog * { return new TF_Scrk(parent); });
    add(QStringLiteral("TF_Sctk"), [](QWidget *parent) -> QDialog * { return new TF_Sctk(parent); });
}

} // namespace jxc
