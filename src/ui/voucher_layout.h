#pragma once

#include "ui/report_template.h"
#include "ui/voucher_design.h"

namespace jxc {

// The built-in voucher layouts, all drawn after the purchase receipt's: A4 portrait with
// 10 mm margins; title; number and date; the buyer and seller blocks (or the department
// line); the line table with 序号 and the sums under the quantity and amount columns;
// note, amounts in capitals, operator and signature; "第 n 页 共 m 页" at the foot.
// The templates shipped under report/ are these layouts saved as files.
class VoucherLayout
{
public:
    static ReportTemplate build(VoucherKind kind);
    static ReportTemplate build(const VoucherSpec &spec);
};

} // namespace jxc
