/*
 * Reads theme files into a palette and a style sheet and applies them to the application.
 * skinNames gives a fixed list of names, and skinFilePath maps a name to skinfiles/<name>.skinres
 * among the program files. loadSkin reads that file as UTF-8, and parseSkin turns it into a theme.
 * applySkin installs the Fusion style once, then sets the palette and the style sheet, and records
 * the name that appliedSkin reports.
 */
#include "app/skin.h"

#include "app/program_files.h"
#include "ui/kit_style.h"

#include <QApplication>
#include <QFile>
#include <QMetaEnum>
#include <QStyle>
#include <QStyleFactory>

namespace jxc {

namespace {
// The name of the last skin that applySkin succeeded with; it stays empty until then.
QString g_applied;

std::optional<QPalette::ColorRole> roleByName(const QString &name)
{
    const QMetaEnum e = QMetaEnum::fromType<QPalette::ColorRole>();
    bool ok = false;
    // Looks the role up in Qt's meta-enum, so keys are the enum's own spellings such as Window or
    // ButtonText; NColorRoles is a count, not a role.
    const int v = e.keyToValue(name.toLatin1().constData(), &ok);
    if (!ok || v == QPalette::NColorRoles)
        return std::nullopt;
    return static_cast<QPalette::ColorRole>(v);
}
} // namespace

const QStringList &skinNames()
{
    static const QStringList names = {
        QStringLiteral("Black"),           QStringLiteral("Blue"),            QStringLiteral("Caramel"),
        QStringLiteral("Coffee"),          QStringLiteral("DarkRoom"),        QStringLiteral("DarkSide"),
        QStringLiteral("Foggy"),           QStringLiteral("GlassOceans"),     QStringLiteral("iMaginary"),
        QStringLiteral("Lilian"),          QStringLiteral("LiquidSky"),       QStringLiteral("LondonLiquidSky"),
        QStringLiteral("McSkin"),          QStringLiteral("MoneyTwins"),      QStringLiteral("Office2007Black"),
        QStringLiteral("Office2007Blue"),  QStringLiteral("Office2007Green"), QStringLiteral("Office2007Pink"),
        QStringLiteral("Office2007Silver"), QStringLiteral("Office2010Black"), QStringLiteral("Office2010Blue"),
        QStringLiteral("Office2010Silver"), QStringLiteral("Pumpkin"),         QStringLiteral("Seven"),
        QStringLiteral("Sharp"),           QStringLiteral("Silver"),          QStringLiteral("SpringTime"),
        QStringLiteral("Stardust"),        QStringLiteral("Summer2008"),
    };
    return names;
}

namespace {
QColor mix(const QColor &a, const QColor &b)
{
    // Averages each channel and drops alpha: black on white gives (127,127,127).
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}
} // namespace

std::optional<SkinTheme> parseSkin(const QString &text)
{
    enum class Section { None, Palette, StyleSheet } section = Section::None;
    bool sawPalette = false;
    QList<std::pair<QPalette::ColorRole, QColor>> normal;
    QList<std::pair<QPalette::ColorRole, QColor>> disabled;
    QStringList sheet;
    // Lines starting with ';' or '#' are comments. Once [stylesheet] is seen, every later line is
    // taken raw, blank ones and bracketed ones included, so that section must come last.
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (section == Section::StyleSheet) {
            sheet << line;
            continue;
        }
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#'))
            continue;
        if (t.compare(QLatin1String("[palette]"), Qt::CaseInsensitive) == 0) {
            section = Section::Palette;
            sawPalette = true;
            continue;
        }
        if (t.compare(QLatin1String("[stylesheet]"), Qt::CaseInsensitive) == 0) {
            section = Section::StyleSheet;
            continue;
        }
        const int eq = t.indexOf(u'=');
        // Any other line must be key=value inside [palette]; one bad line, unknown role or
        // unreadable colour rejects the whole file.
        if (section != Section::Palette || eq <= 0)
            return std::nullopt;
        QString key = t.left(eq).trimmed();
        const QColor colour = QColor::fromString(t.mid(eq + 1).trimmed());
        const bool isDisabled = key.startsWith(QLatin1String("Disabled."));
        // Strips the 9 characters of "Disabled."; for example, Disabled.Text = #808080 sets the
        // disabled Text colour.
        if (isDisabled)
            key = key.mid(9);
        const auto role = roleByName(key);
        if (!colour.isValid() || !role)
            return std::nullopt;
        (isDisabled ? disabled : normal).append({*role, colour});
    }
    // A file without a [palette] header is not a theme, even if it has a style sheet.
    if (!sawPalette)
        return std::nullopt;

    SkinTheme theme;
    QPalette &pal = theme.palette;
    // Without a group, setColor sets the role in every group; roles the file omits keep the
    // default palette's colours.
    for (const auto &[role, colour] : normal)
        pal.setColor(role, colour);
    // Disabled text is dimmed towards its background unless the theme says otherwise.
    pal.setColor(QPalette::Disabled, QPalette::WindowText, mix(pal.color(QPalette::WindowText), pal.color(QPalette::Window)));
    pal.setColor(QPalette::Disabled, QPalette::Text, mix(pal.color(QPalette::Text), pal.color(QPalette::Base)));
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, mix(pal.color(QPalette::ButtonText), pal.color(QPalette::Button)));
    // Explicit Disabled. entries come last, so they override the mixed defaults.
    for (const auto &[role, colour] : disabled)
        pal.setColor(QPalette::Disabled, role, colour);
    theme.styleSheet = sheet.join(u'\n').trimmed();
    return theme;
}

QString skinFilePath(const QString &name)
{
    return programFile(QStringLiteral("skinfiles/") + name + QStringLiteral(".skinres"));
}

std::optional<SkinTheme> loadSkin(const QString &name)
{
    if (name.isEmpty())
        return std::nullopt;
    QFile f(skinFilePath(name));
    // A missing or unreadable file gives no theme, the same as a malformed one.
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseSkin(QString::fromUtf8(f.readAll()));
}

bool applySkin(const QString &name)
{
    const std::optional<SkinTheme> theme = loadSkin(name);
    // On failure nothing changes, and appliedSkin keeps the previous name.
    if (!theme || !qApp)
        return false;
    // Themes replace the platform's native style.
    static bool styleSet = false;
    if (!styleSet) {
        if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
            qApp->setStyle(fusion);
        // The flag is set even when Fusion is unavailable, so the style is tried only once per
        // process.
        styleSet = true;
    }
    qApp->setPalette(theme->palette);
    applyKitStyle(theme->styleSheet);
    g_applied = name;
    return true;
}

QString appliedSkin()
{
    return g_applied;
}

} // namespace jxc
