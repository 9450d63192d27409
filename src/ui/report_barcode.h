#pragma once

#include <QRectF>
#include <QString>

class QPainter;

namespace jxc {

// How a goods barcode is printed: EAN-13 when the code is thirteen digits whose last one is
// the right check digit, Code 128 for anything else. A code with a wrong check digit is
// still printed, as Code 128, so that what a scanner reads back is what the books hold.
enum class BarcodeSymbology { None, Ean13, Code128 };

bool isEan13(const QString &code);
BarcodeSymbology barcodeSymbology(const QString &code); // None for an empty code
QString barcodeSymbologyName(BarcodeSymbology s);       // "EAN-13", "Code 128", ""

// Draws the code as a symbol with its digits under it (libzint), centred in rect (device
// units, dotsPerMm of them a millimetre): as wide as the rect allows up to 0.4 mm a module,
// the bars as tall as the rect leaves after the digits. An empty code draws nothing.
// False with the reason when the code cannot be encoded (characters outside Latin-1).
bool paintBarcode(QPainter &painter, const QRectF &rect, const QString &code, double dotsPerMm,
                  const QString &fontFamily, QString *error = nullptr);

} // namespace jxc
