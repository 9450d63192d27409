// Number patterns, decimals settings, date presets, refused characters, number boxes.
#include "common/session_context.h"
#include "ui/date_preset_menu.h"
#include "ui/date_presets.h"
#include "ui/date_range_edit.h"
#include "ui/display_formats.h"
#include "ui/number_edit.h"
#include "ui/number_pattern.h"
#include "ui/typed_char_filter.h"
#include "grid_fixture.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace jxc;
using jxc::test::DecimalsGuard;

namespace {

// Each case pairs a pattern of up to three sections (positive;negative;zero) with the text
// expected for one value. "," groups thousands, "0" pads a digit place, as 7 under "000" gives
// "007", "#" shows a digit only when needed, and text such as "￥" or " 元" is copied as written.
TEST(NumberPatternTest, FormatsLikeTheDesignedDisplayFormats)
{
    struct Case {
        const char *pattern;
        double value;
        const char *expected;
    };
    // 1234567.0005 rounds up to .001 at three places; -0.004 rounds to zero and so takes the
    // positive section with no minus; an empty pattern gives the plain number text.
    const Case cases[] = {
        {"￥,0.00;-￥,0.00", 1234.5, "￥1,234.50"},
        {"￥,0.00;-￥,0.00", -1234.5, "-￥1,234.50"},
        {"￥,0.000;-￥,0.000", 1234567.0005, "￥1,234,567.001"},
        {"￥,0.00;-￥,0.00", 0, "￥0.00"},
        {"#.000;-#.000", 12.3456, "12.346"},
        {"#.000;-#.000", -12.3456, "-12.346"},
        {"#.000;-#.000", 0.5, ".500"}, // "#" shows no leading zero
        {"#.0000;-#.0000", 2, "2.0000"},
        {"0.00;-0.00", 2.675, "2.68"}, // rounds the decimal value, half away from zero
        {"0.00;-0.00", -0.004, "0.00"},
        {"0.00", -3, "-3.00"}, // no negative section: a minus before the positive one
        {"0.##", 2.5, "2.5"},
        {"0.##", 5, "5"},
        {"000", 7, "007"},
        {"0.00 元", 3, "3.00 元"},
        {"0.00;-0.00;零", 0, "零"},
        {"", 3.25, "3.25"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(NumberPattern(QString::fromUtf8(c.pattern)).format(c.value), QString::fromUtf8(c.expected))
            << c.pattern << " " << c.value;
    }
}

// xsws drives the amount patterns and cbjs the quantity ones. In these cases, 3 to 5 give "#"
// summary patterns with that many places. The settings 6 for amounts and 0 or 1 for quantities
// fall back to two places, and the quantity print pattern then becomes "0.##".
TEST(DisplayFormatsTest, FollowTheDecimalsSettings)
{
    struct Case {
        int xsws, cbjs;
        const char *cell, *amountSum, *qtySum, *amountPrint, *qtyPrint;
    };
    const Case cases[] = {
        {2, 0, "￥,0.00;-￥,0.00", "0.00;-0.00", "0.00;-0.00", "0.00", "0.##"},
        {3, 3, "￥,0.000;-￥,0.000", "#.000;-#.000", "#.000;-#.000", "0.000", "0.000"},
        {4, 5, "￥,0.0000;-￥,0.0000", "#.0000;-#.0000", "#.00000;-#.00000", "0.0000", "0.00000"},
        {6, 1, "￥,0.00;-￥,0.00", "0.00;-0.00", "0.00;-0.00", "0.00", "0.##"},
    };
    for (const Case &c : cases) {
        // The guard sets both settings for this case and restores them when the iteration ends, so
        // one case does not leak into the next or into later tests.
        DecimalsGuard guard(c.xsws, c.cbjs);
        EXPECT_EQ(amountCellPattern(), QString::fromUtf8(c.cell)) << c.xsws;
        EXPECT_EQ(amountSummaryPattern(), QString::fromUtf8(c.amountSum)) << c.xsws;
        EXPECT_EQ(quantitySummaryPattern(), QString::fromUtf8(c.qtySum)) << c.cbjs;
        EXPECT_EQ(amountPrintPattern(), QString::fromUtf8(c.amountPrint)) << c.xsws;
        EXPECT_EQ(quantityPrintPattern(), QString::fromUtf8(c.qtyPrint)) << c.cbjs;
    }
}

// Labels show and documents book amounts in the money decimals: a sale of 3 × 49.788
// shows 149.36 (not "149.364"), and 582 shows as "582.00" beside a box showing 582.00.
TEST(DisplayFormatsTest, AmountTextRoundsToTheMoneyDecimals)
{
    struct Case {
        int xsws;
        double value;
        const char *text;
        double rounded;
    };
    // 3 × 49.788 is 149.364. With two money decimals the text is "149.36" and the rounded value is
    // 149.36; with three, 149.364 stays.
    const Case cases[] = {
        {2, 3 * 49.788, "149.36", 149.36},
        {2, 582, "582.00", 582},
        {2, 2.675, "2.68", 2.68},   // half away from zero on the decimal value
        {2, -2.675, "-2.68", -2.68},
        {2, -0.004, "0.00", 0},     // no "-0.00"
        {3, 3 * 49.788, "149.364", 149.364},
        {4, 1.23456, "1.2346", 1.2346},
        {6, 1.005, "1.01", 1.01},   // a setting outside 3..5 keeps two decimals
    };
    for (const Case &c : cases) {
        DecimalsGuard guard(c.xsws, 0);
        EXPECT_EQ(amountText(c.value), QString::fromUtf8(c.text)) << c.xsws << " " << c.value;
        EXPECT_DOUBLE_EQ(roundAmount(c.value), c.rounded) << c.xsws << " " << c.value;
    }
    DecimalsGuard guard(2, 0);
    // The text overloads read the number from the text first: surrounding spaces are trimmed, and
    // an empty text gives an empty result rather than "0.00".
    EXPECT_EQ(amountText(QStringLiteral("149.364")), "149.36");
    EXPECT_EQ(amountText(QStringLiteral(" 582 ")), "582.00");
    EXPECT_EQ(amountText(QString()), "");
    // With an explicit count the quantity pattern has no negative section: 0 gives "0" and 3 gives
    // "0.000".
    EXPECT_EQ(quantitySummaryPattern(0), "0");
    EXPECT_EQ(quantitySummaryPattern(3), "0.000");
    // decimalsOf counts the places a written number carries, trailing zeros included ("3.50" gives
    // 2), and it resolves exponents: "1e-3" is 0.001, three places, while "2.5e2" is 250, with
    // none.
    for (const auto &[text, decimals] : {std::pair{"2670", 0}, {"3.50", 2}, {"-0.125", 3}, {"1e-3", 3}, {"2.5e2", 0}})
        EXPECT_EQ(decimalsOf(QString::fromUtf8(text)), decimals) << text;
}

// Each preset computes its from and to dates from the today passed in, so no case depends on the
// clock.
TEST(DatePresetsTest, SpansCountFromToday)
{
    struct Case {
        DatePreset preset;
        QDate today, from, to;
    };
    const QDate d(2013, 5, 21);
    // Seven days back from the 21st is the 14th, a span of eight days counted inclusively.
    // LastMonth runs from the first of the previous month to today, PreviousMonth covers that
    // whole month, and AllTime starts at 2010-01-01.
    const Case cases[] = {
        {DatePreset::Today, d, d, d},
        {DatePreset::Yesterday, d, QDate(2013, 5, 20), QDate(2013, 5, 20)},
        {DatePreset::DayBeforeYesterday, d, QDate(2013, 5, 19), QDate(2013, 5, 19)},
        {DatePreset::LastSevenDays, d, QDate(2013, 5, 14), d},
        {DatePreset::LastMonth, d, QDate(2013, 4, 1), d},
        {DatePreset::ThisMonth, d, QDate(2013, 5, 1), d},
        {DatePreset::PreviousMonth, d, QDate(2013, 4, 1), QDate(2013, 4, 30)},
        {DatePreset::AllTime, d, QDate(2010, 1, 1), d},
        // Across a year and a leap February.
        {DatePreset::Yesterday, QDate(2014, 1, 1), QDate(2013, 12, 31), QDate(2013, 12, 31)},
        {DatePreset::LastMonth, QDate(2014, 1, 15), QDate(2013, 12, 1), QDate(2014, 1, 15)},
        {DatePreset::PreviousMonth, QDate(2012, 3, 31), QDate(2012, 2, 1), QDate(2012, 2, 29)},
        {DatePreset::PreviousMonth, QDate(2013, 1, 10), QDate(2012, 12, 1), QDate(2012, 12, 31)},
        {DatePreset::LastSevenDays, QDate(2013, 3, 3), QDate(2013, 2, 24), QDate(2013, 3, 3)},
    };
    for (const Case &c : cases) {
        const DateSpan span = datePresetSpan(c.preset, c.today);
        EXPECT_EQ(span.from, c.from) << datePresetCaption(c.preset).toStdString() << " " << c.today.toString().toStdString();
        EXPECT_EQ(span.to, c.to) << datePresetCaption(c.preset).toStdString() << " " << c.today.toString().toStdString();
    }
}

TEST(DatePresetsTest, MenuCarriesTheEightEntriesAndSetsBothBoxes)
{
    DateRangeEdit range;
    DatePresetMenu *menu = range.presetMenu();
    // A fixed today keeps the dates the menu sets independent of the clock.
    menu->setToday([] { return QDate(2013, 5, 21); });
    QStringList captions;
    for (QAction *a : menu->actions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList{"今天(&T)", "昨天(&U)", "前天(&V)", "最近七天(&W)", "最近一月(&X)", "本月(&Y)",
                                     "上月(&Z)", "所有时间(&A)"}));
    int chosen = 0;
    QObject::connect(&range, &DateRangeEdit::presetChosen, [&](DatePreset) { ++chosen; });
    // Triggering one action fills both boxes of the range and emits presetChosen once; toEndText
    // is the to date with 23:59:59 appended.
    menu->action(DatePreset::PreviousMonth)->trigger();
    EXPECT_EQ(range.fromText(), "2013-04-01");
    EXPECT_EQ(range.toText(), "2013-04-30");
    EXPECT_EQ(range.toEndText(), "2013-04-30 23:59:59");
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(range.fromEdit()->displayFormat(), "yyyy-MM-dd");
}

TEST(TypedCharFilterTest, RefusesThePunctuationOfSearchBoxes)
{
    // Codes 33 to 47 are the ASCII signs from '!' to '/'; each of them is refused except '*'.
    for (char16_t c = 33; c <= 47; ++c)
        EXPECT_EQ(TypedCharFilter::isRefused(QChar(c)), c != u'*') << int(c);
    for (QChar c : QStringLiteral("?@"))
        EXPECT_TRUE(TypedCharFilter::isRefused(c)) << c.toLatin1();
    // Letters, digits, space, underscore, the signs from ':' to '>', brackets, braces, tilde and a
    // CJK character all pass.
    for (QChar c : QStringLiteral("aZ09 _:;<=>[]{}~中"))
        EXPECT_FALSE(TypedCharFilter::isRefused(c)) << int(c.unicode());
}

TEST(TypedCharFilterTest, TypingIntoABoxDropsRefusedCharacters)
{
    QLineEdit box;
    TypedCharFilter::install(&box);
    // Each refused key is dropped as it is typed, which leaves "abc*defgh:i".
    QTest::keyClicks(&box, "a'b%c*d?e@f-g/h:i");
    EXPECT_EQ(box.text(), "abc*def" "gh:i");
}

TEST(NumberEditTest, DecimalsAndLengthFollowTheSettings)
{
    struct Case {
        NumberEdit::Kind kind;
        int xsws, cbjs;
        int decimals, maxLength;
        const char *shown;
    };
    // In these cases the amount box takes xsws decimals. The quantity box takes cbjs when it is 3
    // and falls back to two places when it is 0. 1234.56781 is shown rounded to the box's
    // decimals, and the shorter length limits (12 and 11) appear only with the wider settings.
    const Case cases[] = {
        {NumberEdit::Kind::Amount, 2, 0, 2, 32767, "1234.57"},
        {NumberEdit::Kind::Amount, 4, 0, 4, 12, "1234.5678"},
        {NumberEdit::Kind::Quantity, 2, 3, 3, 11, "1234.568"},
        {NumberEdit::Kind::Quantity, 2, 0, 2, 32767, "1234.57"},
    };
    for (const Case &c : cases) {
        DecimalsGuard guard(c.xsws, c.cbjs);
        NumberEdit edit(c.kind);
        EXPECT_EQ(edit.decimals(), c.decimals);
        EXPECT_EQ(edit.maxLength(), c.maxLength);
        edit.setValue(1234.56781);
        EXPECT_EQ(edit.text(), c.shown);
    }
}

TEST(NumberEditTest, AcceptsOnlyNumbersWithinTheDecimals)
{
    DecimalsGuard guard(2, 0);
    NumberEdit edit(NumberEdit::Kind::Quantity);
    edit.setAllowNegative(false);
    // With negatives off, the '-' and the letter are refused; so is the third decimal '5', since
    // the box allows two, which leaves "12.34".
    QTest::keyClicks(&edit, "-1a2.345");
    EXPECT_EQ(edit.text(), "12.34");
    EXPECT_DOUBLE_EQ(edit.value(), 12.34);
    edit.clear();
    edit.setAllowNegative(true);
    QTest::keyClicks(&edit, "-7.5");
    EXPECT_DOUBLE_EQ(edit.value(), -7.5);
    // The signal is emitted by hand; ending the edit pads the value to the box's two decimals.
    emit edit.editingFinished();
    EXPECT_EQ(edit.text(), "-7.50");
}

} // namespace
