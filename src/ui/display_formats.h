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
// Footer of a quantity column: the setting's pattern when it applies, else as many
// decimals as its rows show (whole numbers stay whole: "2670", not "2670.00").
QString quantitySummaryPattern(int rowDecimals);
QString amountPrintPattern();   // printed amounts: "0.00" / "0.000" ...
QString quantityPrintPattern(); // printed quantities: "0.##" / "0.000" ...

// An amount as labels and boxes show it and as it is booked: rounded half away from zero
// to the money decimals, written with exactly those decimals ("582.00", "149.36"). The
// payable label of a document shows amountText(total); paying roundAmount(total) settles
// the document without a discount or a debt.
double roundAmount(double value);
QString amountText(double value);
QString amountText(const QString &number); // a stored number as text; "" stays ""
// Decimals shown by a number's text ("2670" 0, "3.50" 2, "1e-3" 3).
int decimalsOf(const QString &numberText);

} // namespace jxc
