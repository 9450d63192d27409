// Draws the program's icon once, as shapes, and writes it as jxc.svg and as PNGs at the
// hicolor sizes: make_icons OUTDIR SIZE...  ->  OUTDIR/jxc.svg, OUTDIR/<size>/jxc.png
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace {

// A ledger page with three rising bars and a coin, on a rounded blue tile; 256 units wide.
struct Shape {
    QRectF rect;
    double radius;
    const char *colour;
};

const Shape kShapes[] = {
    {{8, 8, 240, 240}, 44, "#1f5f9e"},       // tile
    {{52, 36, 152, 184}, 14, "#fdfdfb"},     // page
    {{72, 60, 112, 10}, 5, "#9fb6cc"},       // heading line
    {{72, 80, 76, 8}, 4, "#c9d6e2"},         // second line
    {{76, 150, 26, 50}, 4, "#e8912d"},       // bars: purchase, stock, sales
    {{115, 124, 26, 76}, 4, "#3c9a57"},
    {{154, 100, 26, 100}, 4, "#1f5f9e"},
    {{150, 150, 76, 76}, 38, "#f2c230"},     // coin
    {{170, 170, 36, 36}, 18, "#d9a514"},
};

QString svg()
{
    QString s = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n");
    for (const Shape &sh : kShapes) {
        s += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"%6\"/>\n")
                 .arg(sh.rect.x()).arg(sh.rect.y()).arg(sh.rect.width()).arg(sh.rect.height()).arg(sh.radius)
                 .arg(QLatin1String(sh.colour));
    }
    return s + QStringLiteral("</svg>\n");
}

QImage png(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);
    p.setPen(Qt::NoPen);
    for (const Shape &sh : kShapes) {
        p.setBrush(QColor(QLatin1String(sh.colour)));
        p.drawRoundedRect(sh.rect, sh.radius, sh.radius);
    }
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTDIR SIZE...\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QFile file(out + QStringLiteral("/jxc.svg"));
    if (!QDir().mkpath(out) || !file.open(QIODevice::WriteOnly) || file.write(svg().toUtf8()) < 0)
        return 1;
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const QString dir = out + u'/' + QString::number(size);
        if (size <= 0 || !QDir().mkpath(dir) || !png(size).save(dir + QStringLiteral("/jxc.png")))
            return 1;
    }
    return 0;
}
