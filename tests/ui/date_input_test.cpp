// The date box of every window: a date typed whole replaces the date, whatever part of it
// was selected; an impossible date is refused where it is typed.
#include "ui/date_input.h"
#include "ui/date_range_edit.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace jxc;

namespace {

// What is selected in "2026-12-20" before typing.
enum class Sel { All, Year, Month, Day, MonthAndDay, NoneAtEnd, NoneAtStart };

const char *selName(Sel s)
{
    switch (s) {
    case Sel::All: return "all";
    case Sel::Year: return "year";
    case Sel::Month: return "month";
    case Sel::Day: return "day";
    case Sel::MonthAndDay: return "month and day";
    case Sel::NoneAtEnd: return "cursor at the end";
    case Sel::NoneAtStart: return "cursor at the start";
    }
    return "";
}

void select(QLineEdit *e, Sel s)
{
    switch (s) {
    case Sel::All: e->selectAll(); break;
    case Sel::Year: e->setSelection(0, 4); break;
    case Sel::Month: e->setSelection(5, 2); break;
    case Sel::Day: e->setSelection(8, 2); break;
    case Sel::MonthAndDay: e->setSelection(5, 5); break;
    case Sel::NoneAtEnd: e->setCursorPosition(10); break;
    case Sel::NoneAtStart: e->setCursorPosition(0); break;
    }
}

struct Typed {
    Sel sel;
    const char *keys;
    QDate after;     // the date once Enter is pressed
    int refusals;    // keystrokes and finished texts refused
    const char *shown; // the text before Enter; nullptr: not checked
};

const QDate kStart(2026, 12, 20);

} // namespace

TEST(DateInputTest, TypedTextsReplaceTheDateOrAreRefused)
{
    const Typed cases[] = {
        // A whole date replaces the whole date, however much was selected.
        {Sel::All, "2025-12-20", QDate(2025, 12, 20), 0, "2025-12-20"},
        {Sel::All, "20251220", QDate(2025, 12, 20), 0, "20251220"},
        {Sel::All, "2025/12/20", QDate(2025, 12, 20), 0, "2025/12/20"},
        {Sel::All, "2025-1-5", QDate(2025, 1, 5), 0, "2025-1-5"},
        {Sel::All, "2024.2.29", QDate(2024, 2, 29), 0, nullptr},
        {Sel::Year, "2025-12-20", QDate(2025, 12, 20), 0, "2025-12-20"},
        {Sel::Year, "20250105", QDate(2025, 1, 5), 0, "20250105"},
        {Sel::Month, "2025-12-20", QDate(2025, 12, 20), 0, "2025-12-20"},
        {Sel::Day, "2025/3/7", QDate(2025, 3, 7), 0, "2025/3/7"},
        {Sel::MonthAndDay, "2025-1-5", QDate(2025, 1, 5), 0, "2025-1-5"},
        {Sel::NoneAtEnd, "20251220", QDate(2025, 12, 20), 0, "20251220"},
        {Sel::NoneAtStart, "2025-12-20", QDate(2025, 12, 20), 0, nullptr},
        // Typing over one selected part changes just that part.
        {Sel::Day, "21", QDate(2026, 12, 21), 0, "2026-12-21"},
        {Sel::Month, "03", QDate(2026, 3, 20), 0, "2026-03-20"},
        {Sel::Year, "2025", QDate(2025, 12, 20), 0, "2025-12-20"},
        // An impossible date: the key that makes it so is refused as it is typed.
        {Sel::All, "2025-02-29", QDate(2025, 2, 2), 1, "2025-02-2"},
        {Sel::All, "2025-13", kStart, 2, "2025-1"}, // and "2025-1" is no date: the old one stays
        {Sel::All, "2025-12-32", QDate(2025, 12, 3), 1, "2025-12-3"},
        {Sel::All, "20250230", kStart, 2, "2025023"}, // and seven digits are no date
        {Sel::All, "2025-4-31", QDate(2025, 4, 3), 1, "2025-4-3"},
        // Not a date at all: letters are refused, an unfinished date brings the old one back.
        {Sel::All, "abc", kStart, 3, "2026-12-20"},
        {Sel::All, "2025-12", kStart, 1, "2025-12"},
        {Sel::All, "2025-12-", kStart, 1, "2025-12-"},
        {Sel::All, "2025--12", kStart, 2, "2025-12"},
        {Sel::All, "2025-12/20", kStart, 4, "2025-12"},
    };
    for (const Typed &c : cases) {
        const std::string what = std::string(selName(c.sel)) + ", typed " + c.keys;
        DateInput input;
        input.setDate(kStart);
        auto *edit = input.findChild<QLineEdit *>();
        ASSERT_TRUE(edit);
        ASSERT_EQ(edit->text(), QStringLiteral("2026-12-20"));
        QSignalSpy refused(&input, &DateInput::inputRefused);
        QSignalSpy changed(&input, &QDateEdit::dateChanged);
        select(edit, c.sel);
        QTest::keyClicks(&input, QString::fromLatin1(c.keys));
        if (c.shown)
            EXPECT_EQ(edit->text().toStdString(), c.shown) << what;
        EXPECT_EQ(input.date(), kStart) << what << ": the date changes only when the typing ends";
        QTest::keyClick(&input, Qt::Key_Return);
        EXPECT_EQ(input.date(), c.after) << what;
        EXPECT_EQ(edit->text(), c.after.toString(QStringLiteral("yyyy-MM-dd"))) << what;
        EXPECT_EQ(refused.count(), c.refusals) << what;
        for (const QList<QVariant> &signal : changed) // never an intermediate date
            EXPECT_EQ(signal.at(0).toDate(), c.after) << what;
    }
}

// Leaving the box ends the typing as Enter does; Esc gives the typing up.
TEST(DateInputTest, LeavingTheBoxTakesTheDateAndEscGivesItUp)
{
    QWidget w;
    DateInput input(&w);
    QLineEdit other(&w);
    input.setDate(kStart);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    input.setFocus();
    auto *edit = input.findChild<QLineEdit *>();
    edit->selectAll();
    QTest::keyClicks(&input, QStringLiteral("2025-12-20"));
    other.setFocus();
    ASSERT_EQ(QApplication::focusWidget(), &other);
    EXPECT_EQ(input.date(), QDate(2025, 12, 20));

    edit->selectAll();
    QTest::keyClicks(&input, QStringLiteral("20240101"));
    QTest::keyClick(&input, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), QStringLiteral("2025-12-20"));
    EXPECT_FALSE(input.isTyping());
    QTest::keyClick(&input, Qt::Key_Return);
    EXPECT_EQ(input.date(), QDate(2025, 12, 20));
}

// Digits and signs of an input method in full width read as plain ones.
TEST(DateInputTest, FullWidthDigitsAreDigits)
{
    EXPECT_EQ(DateInput::dateOf(QStringLiteral("２０２５－１２－２０")), QDate(2025, 12, 20));
    EXPECT_EQ(DateInput::shapeOf(QStringLiteral("２０２５／１３")), DateInput::Shape::Wrong);
    EXPECT_EQ(DateInput::shapeOf(QStringLiteral("2025年")), DateInput::Shape::Wrong);
}

// The query tabs' range boxes are the same box.
TEST(DateInputTest, RangeBoxesAreDateInputs)
{
    DateRangeEdit range;
    EXPECT_TRUE(qobject_cast<DateInput *>(range.fromEdit()));
    EXPECT_TRUE(qobject_cast<DateInput *>(range.toEdit()));
}
