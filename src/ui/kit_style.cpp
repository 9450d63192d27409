/*
 * Joins a theme's style sheet with the kit's fixed rules for uneditable fields and installs the
 * result application-wide, kit rules last; it does nothing when no QApplication exists.
 */
#include "ui/kit_style.h"

#include <QApplication>

namespace jxc {

QString kitStyleSheet()
{
    return QStringLiteral(
        "QLineEdit:read-only, QLineEdit:disabled, QAbstractSpinBox[readOnly=\"true\"], QAbstractSpinBox:disabled "
        "{ background: palette(window); color: palette(window-text); border: 1px dotted palette(mid); }");
}

void applyKitStyle(const QString &themeStyleSheet)
{
    if (!qApp)
        return;
    const QString kit = kitStyleSheet();
    qApp->setStyleSheet(themeStyleSheet.isEmpty() ? kit : themeStyleSheet + u'\n' + kit);
}

} // namespace jxc
