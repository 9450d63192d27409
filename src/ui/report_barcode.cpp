#include "ui/report_barcode.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <zint.h>

#include <algorithm>
#include <memory>

namespace jxc {

namespace {

// zint's vector output measures two units a module (scale 1), the bar height too.
constexpr double kUnitsPerModule = 2.0;
constexpr double kMaxModuleMm = 0.4;
constexpr float kMinBarModules = 5;  // shorter bars are not worth printing
constexpr int kCode128QuietModules = 10; // scanners need a blank margin beside the bars

struct SymbolDeleter {
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

Symbol encode(BarcodeSymbology kind, const QByteArray &data, float heightModules, QString *error)
{
    Symbol s(ZBarcode_Create());
    if (!s) {
        if (error)
            *error = QStringLiteral("条码无法生成");
        return nullptr;
    }
    s->symbology = kind == BarcodeSymbology::Ean13 ? BARCODE_EANX_CHK : BARCODE_CODE128;
    s->input_mode = DATA_MODE; // the bytes as they are: Latin-1
    s->height = heightModules;
    s->show_hrt = 1;
    if (kind == BarcodeSymbology::Code128)
        s->whitespace_width = kCode128QuietModules;
    const int rc = ZBarcode_Encode_and_Buffer_Vector(s.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                                                     int(data.size()), 0);
    if (rc >= ZINT_ERROR || !s->vector) {
        if (error)
            *error = QStringLiteral("条码 %1 无法生成：%2").arg(QString::fromLatin1(data), QString::fromLatin1(s->errtxt));
        return nullptr;
    }
    return s;
}

} // namespace

bool isEan13(const QString &code)
{
    if (code.size() != 13)
        return false;
    int sum = 0;
    for (int i = 0; i < 13; ++i) {
        const QChar c = code.at(i);
        if (c < u'0' || c > u'9')
            return false;
        if (i < 12)
            sum += (c.unicode() - '0') * (i % 2 == 0 ? 1 : 3);
    }
    return (10 - sum % 10) % 10 == code.at(12).unicode() - '0';
}

BarcodeSymbology barcodeSymbology(const QString &code)
{
    if (code.isEmpty())
        return BarcodeSymbology::None;
    return isEan13(code) ? BarcodeSymbology::Ean13 : BarcodeSymbology::Code128;
}

QString barcodeSymbologyName(BarcodeSymbology s)
{
    switch (s) {
    case BarcodeSymbology::Ean13:
        return QStringLiteral("EAN-13");
    case BarcodeSymbology::Code128:
        return QStringLiteral("Code 128");
    case BarcodeSymbology::None:
        break;
    }
    return {};
}

bool paintBarcode(QPainter &painter, const QRectF &rect, const QString &text, double dpmm, const QString &fontFamily,
                  QString *error)
{
    const QString code = text.trimmed();
    const BarcodeSymbology kind = barcodeSymbology(code);
    if (kind == BarcodeSymbology::None || rect.width() <= 0 || rect.height() <= 0 || dpmm <= 0)
        return true;
    for (const QChar c : code) {
        if (c.unicode() > 0xFF) {
            if (error)
                *error = QStringLiteral("条码 %1 含有无法编码的字符").arg(code);
            return false;
        }
    }
    const QByteArray data = code.toLatin1();

    // A first symbol gives the width and the room the digits take below the bars; the
    // second has the bars as tall as the rect leaves.
    constexpr float probeHeight = 50;
    Symbol probe = encode(kind, data, probeHeight, error);
    if (!probe)
        return false;
    const double widthUnits = probe->vector->width;
    const double textUnits = std::max(0.0, double(probe->vector->height) - kUnitsPerModule * probeHeight);
    const double widthMm = rect.width() / dpmm;
    const double heightMm = rect.height() / dpmm;
    double mmPerUnit = std::min(widthMm / widthUnits, kMaxModuleMm / kUnitsPerModule);
    // A low rect shrinks the whole symbol rather than losing its bars.
    mmPerUnit = std::min(mmPerUnit, heightMm / (textUnits + kUnitsPerModule * kMinBarModules));
    const float barModules = float(std::max<double>(kMinBarModules, (heightMm / mmPerUnit - textUnits) / kUnitsPerModule));
    Symbol symbol = encode(kind, data, barModules, error);
    if (!symbol)
        return false;

    const zint_vector &v = *symbol->vector;
    const double k = mmPerUnit * dpmm; // device units per zint unit
    const QPointF origin(rect.left() + (rect.width() - v.width * k) / 2, rect.top());
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const zint_vector_rect *r = v.rectangles; r; r = r->next)
        painter.drawRect(QRectF(origin.x() + r->x * k, origin.y() + r->y * k, r->width * k, r->height * k));
    painter.setPen(Qt::black);
    for (const zint_vector_string *s = v.strings; s; s = s->next) {
        QFont font(fontFamily);
        font.setPixelSize(std::max(1, int(s->fsize * k * 0.8)));
        painter.setFont(font);
        const QString shown = QString::fromUtf8(reinterpret_cast<const char *>(s->text));
        const double w = QFontMetricsF(font, painter.device()).horizontalAdvance(shown);
        // zint anchors a text at its centre (0), left end (1) or right end (2); y is the baseline.
        const double x = origin.x() + s->x * k - (s->halign == 1 ? 0 : s->halign == 2 ? w : w / 2);
        painter.drawText(QPointF(x, origin.y() + s->y * k), shown);
    }
    painter.restore();
    return true;
}

} // namespace jxc
