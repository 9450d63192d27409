#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace jxc {

// The program's pictures are drawn, not shipped: the background tile ("bg"), the picture
// buttons and the banner of the loading and about windows.
// The tile is drawn in shades of the theme's window colour, so text stays readable on it.
QPixmap backgroundTile(const QColor &base = QColor(0xee, 0xf3, 0xf8));
QIcon menuIcon(const QString &glyph, const QColor &base, int size = 64);
QPixmap bannerPixmap(const QSize &size, const QString &title, const QString &subtitle);

} // namespace jxc
