#pragma once

#include <QString>

namespace jxc {

// Rules every window of the kit follows whatever the theme: a field that cannot be edited
// (read-only or disabled) is drawn flat on the window's colour instead of as a white box,
// with its text still readable.
QString kitStyleSheet();
// Sets the program's style sheet: the theme's rules, then the kit's.
void applyKitStyle(const QString &themeStyleSheet = {});

} // namespace jxc
