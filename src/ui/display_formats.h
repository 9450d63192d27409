#pragma once

#include <QString>

namespace jxc {

// Patterns (NumberPattern) for amounts and quantities as the decimals settings of the
// session (xsws for amounts, cbjs for quantities) ask for them. Settings other than
// 3, 4 or 5 decimals leave the designed two-decimal look.
int amountDecimals();
int quantityDecimals();
QString amountCellPattern();    // grid cells: "￥,0.00;-￥,0.00" or the setting's pattern
QString amountSummaryPattern(); // grid footers: "0.00;-0.00" or "#.000;-#.000" ...
QString quantitySummaryPattern();
QString amountPrintPattern();   // printed amounts: "0.00" / "0.000" ...
QString quantityPrintPattern(); // printed quantities: "0.##" / "0.000" ...

} // namespace jxc
