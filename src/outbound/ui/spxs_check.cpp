/*
 * The sale audit dialog, configured from the check part of TF_Spxs::windowConfig().
 */
#include "outbound/ui/spxs_check.h"

#include "outbound/ui/spxs.h"

namespace jxc {

TF_Spxs_Check::TF_Spxs_Check(const DocumentFlow &flow, QWidget *parent)
    : DocCheckDialog(flow, TF_Spxs::windowConfig().check, parent)
{
}

} // namespace jxc
