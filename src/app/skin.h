#pragma once

#include <QPalette>
#include <QString>
#include <QStringList>
#include <optional>

namespace jxc {

// A look of the whole program, read from skinfiles/<name>.skinres.
//
// The file is text in UTF-8: "[palette]" with lines "Role = #rrggbb" (QPalette role names;
// "Disabled.Role" for the disabled group), then "[stylesheet]" whose remaining lines are a
// Qt style sheet. Lines starting with ";" or "#" before "[stylesheet]" are comments.
struct SkinTheme {
    QPalette palette;
    QString styleSheet;
};

// The theme names the skin window offers.
const QStringList &skinNames();

std::optional<SkinTheme> parseSkin(const QString &text);
QString skinFilePath(const QString &name);
std::optional<SkinTheme> loadSkin(const QString &name);

// Applies the theme to the whole program at once. A missing or unreadable file changes
// nothing and gives false.
bool applySkin(const QString &name);
// Name of the theme applied last ("" before any).
QString appliedSkin();

} // namespace jxc
