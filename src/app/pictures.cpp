/*
 * Draws the program's pictures with QPainter at run time: a repeating background tile, square
 * picture-button icons with a glyph, and a banner with a title and subtitle. Each function makes
 * and returns its own pixmap, and they share no state.
 */
#include "app/pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace jxc {

QPixmap backgroundTile(const QColor &base)
{
    // A dark base gets lighter lines and dots and a light one slightly darker ones, so the pattern
    // stays faint either way.
    const bool dark = base.lightness() < 128;
    const QColor line = dark ? base.lighter(125) : base.darker(106);
    const QColor dot = dark ? base.lighter(115) : base.darker(103);
    QPixmap tile(48, 48);
    tile.fill(base);
    QPainter p(&tile);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(line, 1));
    // The anti-diagonal x+y=48 plus the lines x+y=0 and x+y=96 through the corners (0,0) and
    // (48,48): the corner pieces continue the neighbouring tiles' diagonals, so the tiled pattern
    // has no seams.
    p.drawLine(0, 48, 48, 0);
    p.drawLine(-24, 24, 24, -24);
    p.drawLine(24, 72, 72, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(dot);
    p.drawEllipse(QPointF(12, 12), 2, 2);
    p.drawEllipse(QPointF(36, 36), 2, 2);
    return tile;
}

QIcon menuIcon(const QString &glyph, const QColor &base, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The rounded square is inset by 2 px so the 1.5 px border is not clipped; at size 64 the
    // corner radius is 64/6, about 10.7.
    const QRectF r(2, 2, size - 4, size - 4);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, base.lighter(135));
    g.setColorAt(1, base.darker(115));
    QPainterPath path;
    path.addRoundedRect(r, size / 6.0, size / 6.0);
    p.fillPath(path, g);
    p.setPen(QPen(base.darker(140), 1.5));
    p.drawPath(path);
    // gloss on the upper half
    QPainterPath gloss;
    gloss.addRoundedRect(QRectF(r.left() + 3, r.top() + 3, r.width() - 6, r.height() / 2 - 3), size / 8.0, size / 8.0);
    p.fillPath(gloss, QColor(255, 255, 255, 50));
    QFont f = p.font();
    // The glyph is half the icon size, 32 px for a 64 px icon.
    f.setPixelSize(int(size * 0.5));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, glyph);
    // Painting is ended before the pixmap is handed to the icon.
    p.end();
    return QIcon(pm);
}

QPixmap bannerPixmap(const QSize &size, const QString &title, const QString &subtitle)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    g.setColorAt(1, QColor(0x4a, 0x90, 0xd9));
    p.fillRect(pm.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 28));
    p.drawEllipse(QPointF(size.width() * 0.85, size.height() * 0.2), size.height() * 0.6, size.height() * 0.6);
    p.drawEllipse(QPointF(size.width() * 0.1, size.height() * 1.1), size.height() * 0.5, size.height() * 0.5);
    QFont f = p.font();
    // Font sizes follow the banner height with floors of 14 and 10 px; a 120 px banner gets a 24
    // px title and a 10 px subtitle.
    f.setPixelSize(qMax(14, size.height() / 5));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size.width(), size.height() * 2 / 3), Qt::AlignCenter, title);
    f.setPixelSize(qMax(10, size.height() / 12));
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(0xdd, 0xea, 0xf8));
    // The subtitle band runs from half to five sixths of the height, overlapping the lower part of
    // the title's band.
    p.drawText(QRect(0, size.height() / 2, size.width(), size.height() / 3), Qt::AlignCenter, subtitle);
    return pm;
}

} // namespace jxc
