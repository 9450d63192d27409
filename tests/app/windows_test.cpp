// The small windows of the program: loading, themes, tip of the day, notes, help, about;
// and the date format of date edits.
#include "app/date_format.h"
#include "app/program_files.h"
#include "app/rtf.h"
#include "app/skin.h"
#include "app/tf_about.h"
#include "app/tf_bqjl.h"
#include "app/tf_loading.h"
#include "app/tf_mainform.h"
#include "app/tf_mryt.h"
#include "app/tf_skin.h"
#include "common/services.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "../session/test_books.h"
#include "ui/kit_style.h"
#include "ui/message_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>

using namespace jxc;
using jxc::test::ModalDriver;
using jxc::test::TestBooks;

// Each test gets fresh test books, a message recorder in place of dialogs and a session for the
// admin under role "100001"; URLs the windows would open are collected in m_opened.
class WindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Set once for the whole run; links pressed in the windows land in m_opened instead of
        // leaving the program.
        setExternalUrlOpener([this](const QUrl &u) { m_opened << u; });
        // Needed by dateEditsShowYearMonthDay, which checks the format these conventions give
        // every date edit.
        installDateConventions(*qApp);
    }
    void init()
    {
        // New books for each test, so rows one test changes or inserts do not reach the next.
        m_books = std::make_unique<TestBooks>();
        // Assigning a fresh recorder drops the messages and queued answers of the previous test.
        m_msg = RecordingMessageService();
        MessageService::setInstance(&m_msg);
        m_opened.clear();
        session() = SessionContext();
        session().adminName = QStringLiteral("admin");
        session().roleSn = QStringLiteral("100001");
    }
    void cleanup()
    {
        // The recorder is the message service only while a test runs.
        MessageService::setInstance(nullptr);
        m_books.reset();
    }

    void loadingWindowSteps();
    void dateEditsShowYearMonthDay();
    void everyThemeIsARealLook();
    void themeFileFormat();
    void missingThemeKeepsTheLook();
    void skinWindow();
    void tipOfTheDay_data();
    void tipOfTheDay();
    void tipBrowsingAndExit();
    void notesWindow();
    void notesSearchAndTimeStamp();
    void notesThatCannotBeSavedAreNotLostSilently();
    void helpWindow();
    void guideFromTheHelpWindowNeedsTheCleanupRight();
    void aboutWindow();

private:
    template<class T>
    static T *child(QWidget *w, const char *name)
    {
        // Searches all descendants by object name; a missing control stops the run at once with
        // its name rather than failing on a null pointer later.
        T *c = w->findChild<T *>(QLatin1String(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }
    // The same yyyy-MM-dd form the tips table holds in mr_rq, as tipOfTheDay compares them
    // directly.
    static QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

    std::unique_ptr<TestBooks> m_books;
    RecordingMessageService m_msg;
    QList<QUrl> m_opened;
};

void WindowsTest::loadingWindowSteps()
{
    // Long against the driver's look every 10 ms, so it sees the first step before any tick.
    const int interval = 300;
    TF_Loading w(interval);
    QCOMPARE(w.windowTitle(), QStringLiteral("禾衡通用进销存"));
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
    // The window's step timer, found by its object name.
    auto *timer = w.findChild<QTimer *>(QStringLiteral("Timer1"));
    QVERIFY(timer);
    // Connected after the window's own step: each tick is seen with what it did.
    QStringList seen;
    int ticks = 0;
    // Connected after the window's own timeout handler, so each entry is the message that tick
    // left.
    QObject::connect(timer, &QTimer::timeout, &w, [&] {
        ++ticks;
        seen << w.message();
    });
    // Runs once the dialog is up: still state 1, no tick yet, and the first message is recorded
    // before the timer fires.
    ModalDriver driver(QStringLiteral("TF_Loading"), [&](QWidget *) {
        QCOMPARE(w.state(), 1);
        QCOMPARE(ticks, 0);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), interval);
        seen << w.message();
    });
    // The window closes itself: exec returns without anyone closing it.
    QCOMPARE(w.exec(), int(QDialog::Accepted));
    QVERIFY(driver.ran());
    // Two ticks change the text, the third closes the window and stops the timer.
    QCOMPARE(ticks, 3);
    // Four entries: the one the driver took before any tick, then one per tick; the third tick
    // closes the window without changing the text, so the last two are equal.
    QCOMPARE(seen, (QStringList{"正在装载系统......", "正在设置环境参数......", "系统即将启动......", "系统即将启动......"}));
    QCOMPARE(w.state(), 3);
    QVERIFY(!timer->isActive());
}

void WindowsTest::dateEditsShowYearMonthDay()
{
    // Month and day below ten show that the format pads them: May 7 must read "05-07", whatever
    // the locale would do.
    const QDate d(2024, 5, 7);
    for (const QLocale &loc : {QLocale(QLocale::Chinese, QLocale::China), QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::German, QLocale::Germany)}) {
        // Three default locales whose own date formats differ, so only the installed conventions
        // can make all of them read the same.
        QLocale::setDefault(loc);
        QDateEdit edit(d);
        edit.show();
        QCOMPARE(edit.displayFormat(), QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(edit.text(), QStringLiteral("2024-05-07"));
        QDateTimeEdit dt(QDateTime(d, QTime(8, 5, 3)));
        dt.show();
        QCOMPARE(dt.text(), QStringLiteral("2024-05-07 08:05:03"));
        // A window that chose its own format keeps it.
        QDateEdit own(d);
        own.setDisplayFormat(QStringLiteral("yyyy年MM月"));
        own.show();
        QCOMPARE(own.text(), QStringLiteral("2024年05月"));
        // The text helpers give the same form whatever the default locale is.
        QCOMPARE(dateText(d), QStringLiteral("2024-05-07"));
        QCOMPARE(dateTimeText(QDateTime(d, QTime(23, 0, 1))), QStringLiteral("2024-05-07 23:00:01"));
    }
    // Restored so later tests do not run under the German locale the loop left behind.
    QLocale::setDefault(QLocale::c());
}

void WindowsTest::everyThemeIsARealLook()
{
    // The list is fixed: 29 names from "Black" to "Summer2008".
    QCOMPARE(skinNames().size(), 29);
    QCOMPARE(skinNames().first(), QStringLiteral("Black"));
    QCOMPARE(skinNames().last(), QStringLiteral("Summer2008"));
    QSet<QString> looks;
    for (const QString &name : skinNames()) {
        // Each name must have its file on disk.
        QVERIFY2(QFileInfo::exists(skinFilePath(name)), qPrintable(skinFilePath(name)));
        const auto theme = loadSkin(name);
        QVERIFY2(theme.has_value(), qPrintable(name));
        QVERIFY2(!theme->styleSheet.isEmpty(), qPrintable(name));
        QVERIFY(applySkin(name));
        QCOMPARE(appliedSkin(), name);
        // Applying sets the application palette to the theme's, checked through two roles.
        QCOMPARE(qApp->palette().color(QPalette::Window), theme->palette.color(QPalette::Window));
        QCOMPARE(qApp->palette().color(QPalette::Highlight), theme->palette.color(QPalette::Highlight));
        // the theme's rules, then the kit's (fields that cannot be edited look so)
        QVERIFY(qApp->styleSheet().startsWith(theme->styleSheet));
        QVERIFY(qApp->styleSheet().endsWith(kitStyleSheet()));
        // text stays readable on its background
        const QColor text = theme->palette.color(QPalette::WindowText);
        const QColor window = theme->palette.color(QPalette::Window);
        // qGray gives 0 to 255; text and window colours must differ by more than 90, so black text
        // on white (255 apart) passes while two mid greys fail.
        QVERIFY2(qAbs(qGray(text.rgb()) - qGray(window.rgb())) > 90, qPrintable(name));
        // Window, highlight and button colour names joined; 29 distinct keys after the loop mean
        // no two themes share all three.
        looks << theme->palette.color(QPalette::Window).name() + theme->palette.color(QPalette::Highlight).name()
                + theme->palette.color(QPalette::Button).name();
    }
    QCOMPARE(looks.size(), 29); // no two themes alike
}

void WindowsTest::themeFileFormat()
{
    // The text mixes what the parser must accept: a ";" comment, spaces around "=", a CRLF line
    // end, a "Disabled." group prefix, a colour given by name, a blank line, and in [stylesheet] a
    // "#" line kept as text.
    const auto ok = parseSkin(QStringLiteral("; comment\n[palette]\nWindow = #102030\r\nDisabled.Text=#405060\n"
                                             "Highlight = red\n\n[stylesheet]\nQPushButton { color: #123456; }\n"
                                             "# not a comment here\n"));
    QVERIFY(ok.has_value());
    // A role without a group sets both the Active and the Inactive colour, as these two checks
    // show.
    QCOMPARE(ok->palette.color(QPalette::Active, QPalette::Window), QColor(0x10, 0x20, 0x30));
    QCOMPARE(ok->palette.color(QPalette::Inactive, QPalette::Window), QColor(0x10, 0x20, 0x30));
    QCOMPARE(ok->palette.color(QPalette::Disabled, QPalette::Text), QColor(0x40, 0x50, 0x60));
    QCOMPARE(ok->palette.color(QPalette::Highlight), QColor(Qt::red));
    // The stylesheet section comes back without its trailing newline.
    QCOMPARE(ok->styleSheet, QStringLiteral("QPushButton { color: #123456; }\n# not a comment here"));

    // Each of these texts must give no theme at all.
    const char *bad[] = {
        "",                                     // nothing
        "[stylesheet]\nQWidget {}",             // no palette
        "[palette]\nWindow = notacolour",       // bad colour
        "[palette]\nNoSuchRole = #ffffff",      // unknown role
        "[palette]\nWindow #ffffff",            // no "="
        "Window = #ffffff\n[palette]",          // value outside a section
    };
    for (const char *text : bad)
        QVERIFY2(!parseSkin(QString::fromUtf8(text)).has_value(), text);
}

void WindowsTest::missingThemeKeepsTheLook()
{
    // Coffee is applied first so there is a known look to compare against.
    QVERIFY(applySkin(QStringLiteral("Coffee")));
    const QPalette before = qApp->palette();
    const QString sheet = qApp->styleSheet();
    // Neither an unknown nor an empty name may change the palette, the style sheet or the applied
    // name.
    QVERIFY(!applySkin(QStringLiteral("NoSuchTheme")));
    QVERIFY(!applySkin(QString()));
    QCOMPARE(qApp->palette().color(QPalette::Window), before.color(QPalette::Window));
    QCOMPARE(qApp->styleSheet(), sheet);
    QCOMPARE(appliedSkin(), QStringLiteral("Coffee"));
}

void WindowsTest::skinWindow()
{
    // The combo then opens on the stored theme, which these books hold as "iMaginary".
    QVERIFY(applySkin(TF_Skin::storedSkin())); // as the main window does when it shows
    TF_Skin w;
    QCOMPARE(w.windowTitle(), QStringLiteral("更换皮肤"));
    auto *combo = child<QComboBox>(&w, "comSkin");
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    // The combo lists exactly the theme names, in the same order.
    QCOMPARE(items, skinNames());
    QCOMPARE(child<QPushButton>(&w, "btnOK")->text(), QStringLiteral("确定更换"));

    // Choosing applies at once; closing without 确定更换 stores nothing.
    ModalDriver browse(QStringLiteral("TF_Skin"), [&](QWidget *) {
        QCOMPARE(combo->currentText(), QStringLiteral("iMaginary")); // the stored one
        combo->setCurrentIndex(combo->findText(QStringLiteral("Pumpkin")));
        QCOMPARE(appliedSkin(), QStringLiteral("Pumpkin"));
        // Closing without the button leaves the stored theme alone but keeps Pumpkin applied.
        w.close();
    });
    w.exec();
    QVERIFY(browse.ran());
    QCOMPARE(TF_Skin::storedSkin(), QStringLiteral("iMaginary"));
    QCOMPARE(appliedSkin(), QStringLiteral("Pumpkin"));

    // Opened again after Esc it shows the theme in use, and 确定更换 stores that one.
    ModalDriver keep(QStringLiteral("TF_Skin"), [&](QWidget *) {
        // The combo shows the applied theme, not the stored one.
        QCOMPARE(combo->currentText(), QStringLiteral("Pumpkin"));
        child<QPushButton>(&w, "btnOK")->click();
    });
    QCOMPARE(w.exec(), int(QDialog::Accepted));
    QVERIFY(keep.ran());
    QCOMPARE(TF_Skin::storedSkin(), QStringLiteral("Pumpkin"));
    QCOMPARE(appliedSkin(), QStringLiteral("Pumpkin"));

    // Choosing another theme and then the button stores that theme.
    ModalDriver store(QStringLiteral("TF_Skin"), [&](QWidget *) {
        QCOMPARE(combo->currentText(), QStringLiteral("Pumpkin"));
        combo->setCurrentIndex(combo->findText(QStringLiteral("Seven")));
        child<QPushButton>(&w, "btnOK")->click();
    });
    QCOMPARE(w.exec(), int(QDialog::Accepted));
    QCOMPARE(TF_Skin::storedSkin(), QStringLiteral("Seven"));
    QCOMPARE(appliedSkin(), QStringLiteral("Seven"));

    // 确定更换 applies what the list shows before storing it, whatever was applied last.
    QVERIFY(applySkin(QStringLiteral("Coffee")));
    ModalDriver apply(QStringLiteral("TF_Skin"), [&](QWidget *) {
        {
            const QSignalBlocker quiet(combo); // the list moved without a theme applied
            combo->setCurrentIndex(combo->findText(QStringLiteral("Lilian")));
        }
        // The button applies Lilian although the quiet list change applied nothing, and then
        // stores it.
        child<QPushButton>(&w, "btnOK")->click();
    });
    QCOMPARE(w.exec(), int(QDialog::Accepted));
    QCOMPARE(TF_Skin::storedSkin(), QStringLiteral("Lilian"));
    QCOMPARE(appliedSkin(), QStringLiteral("Lilian"));
    // No messages were shown on any of the paths.
    QCOMPARE(m_msg.messages, QStringList{});
}

void WindowsTest::tipOfTheDay_data()
{
    // Setup holds SQL statements split at ";", with "@today" replaced by today's date; shownId is
    // the tip the window must open on.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("shownId"); // "" when nothing is shown
    QTest::newRow("fresh tips: the second is shown") << "" << "2";
    QTest::newRow("first tip already shown today: again") << "update jxc_mryt set mr_rq='@today' where id=1"
                                                           << "1";
    QTest::newRow("first tip without date") << "update jxc_mryt set mr_rq='' where id=1" << "1";
    QTest::newRow("the tip shown last goes to the end")
        << "update jxc_mryt set mr_state='1',mr_rq='2020-01-01' where id=1" << "3";
    // Deleting the ids above and below 5 leaves tip 5 alone, so it is the one shown.
    QTest::newRow("one tip only, shown long ago: the first by id")
        << "delete from jxc_mryt where id>5;delete from jxc_mryt where id<5" << "5";
    // With an empty table currentId reads "0" and the label stays empty.
    QTest::newRow("no tips") << "delete from jxc_mryt" << "";
}

void WindowsTest::tipOfTheDay()
{
    QFETCH(QString, setup);
    QFETCH(QString, shownId);
    for (const QString &sql : setup.split(u';', Qt::SkipEmptyParts))
        execSql(QString(sql).replace(QStringLiteral("@today"), today()));
    // Read after the setup, so the label is compared with the tip text as it stands then.
    const QString expectedText =
        shownId.isEmpty() ? QString() : getSqlValue(QStringLiteral("select mr_ts from jxc_mryt where id=?"), {shownId.toInt()});
    // "True" makes the window open with its chkDisp box checked, as the driver checks.
    session().cs_mryt = QStringLiteral("True");

    TF_Mryt w;
    ModalDriver driver(QStringLiteral("TF_Mryt"), [&](QWidget *) {
        QCOMPARE(w.currentId(), shownId.isEmpty() ? QStringLiteral("0") : shownId);
        QCOMPARE(child<QLabel>(&w, "lMsg")->text(), expectedText);
        QVERIFY(child<QCheckBox>(&w, "chkDisp")->isChecked());
        w.close();
    });
    w.exec();
    QVERIFY(driver.ran());
    // After showing, exactly one row carries mr_state '1': the tip shown, dated today, read back
    // as "id|date".
    if (!shownId.isEmpty()) {
        QCOMPARE(TestBooks::rows(QStringLiteral("select id,mr_rq from jxc_mryt where mr_state='1'")),
                 shownId + u'|' + today());
        QCOMPARE(getSqlValue(QStringLiteral("select count(*) from jxc_mryt where mr_state='1'")), QStringLiteral("1"));
    }
}

void WindowsTest::tipBrowsingAndExit()
{
    const int last = getSqlValue(QStringLiteral("select max(id) from jxc_mryt")).toInt();
    // These books hold 16 tips; the last id is where browsing back past the first wraps to.
    QCOMPARE(last, 16);
    // "False" makes the window open with the box unchecked.
    session().cs_mryt = QStringLiteral("False");
    TF_Mryt w;
    QCOMPARE(w.windowTitle(), QStringLiteral("每日一贴"));
    QCOMPARE(child<QLabel>(&w, "lMsg")->width(), 290);
    QVERIFY(child<QLabel>(&w, "lMsg")->wordWrap());
    QStringList ids;
    ModalDriver driver(QStringLiteral("TF_Mryt"), [&](QWidget *) {
        QVERIFY(!child<QCheckBox>(&w, "chkDisp")->isChecked());
        ids << w.currentId();
        // Next, then back three times: from 2 to 3, back to 2, to 1, and past the first to the
        // last id.
        for (const char *b : {"btnNext", "btnPrior", "btnPrior", "btnPrior"}) {
            child<QPushButton>(&w, b)->click();
            ids << w.currentId();
        }
        child<QPushButton>(&w, "btnNext")->click();
        ids << w.currentId();
        QCOMPARE(child<QLabel>(&w, "lMsg")->text(),
                 getSqlValue(QStringLiteral("select mr_ts from jxc_mryt where id=1")));
        // Checking the box and leaving with Esc writes "True" to cs_mryt in jxc_xtcs; the second
        // opening unchecks it and writes "False".
        child<QCheckBox>(&w, "chkDisp")->setChecked(true);
        QTest::keyClick(&w, Qt::Key_Escape); // Esc is 退出
    });
    w.exec();
    // from 2: next 3, back 2, 1, wrap to the last, next wraps to the first
    QCOMPARE(ids, (QStringList{"2", "3", "2", "1", QString::number(last), "1"}));
    QCOMPARE(getSqlValue(QStringLiteral("select cs_mryt from jxc_xtcs")), QStringLiteral("True"));

    ModalDriver off(QStringLiteral("TF_Mryt"), [&](QWidget *) {
        child<QCheckBox>(&w, "chkDisp")->setChecked(false);
        child<QPushButton>(&w, "btnExit")->click();
    });
    w.exec();
    QCOMPARE(getSqlValue(QStringLiteral("select cs_mryt from jxc_xtcs")), QStringLiteral("False"));
    QCOMPARE(m_msg.messages, QStringList{});
}

void WindowsTest::notesWindow()
{
    const QString file = TF_Bqjl::noteFile();
    // The notes live in the program folder of the test books.
    QCOMPARE(file, m_books->settings.programFolder + QStringLiteral("/note.rtf"));
    // Removed so the window starts without any notes.
    QFile::remove(file);
    TF_Bqjl w;
    QCOMPARE(w.windowTitle(), QStringLiteral("便签记录"));
    auto *edit = child<QTextEdit>(&w, "bqNote");

    ModalDriver write(QStringLiteral("TF_Bqjl"), [&](QWidget *) {
        // no notes file yet: an empty editor with the defaults
        QCOMPARE(edit->toPlainText(), QString());
        QCOMPARE(child<QComboBox>(&w, "comFont")->currentText(), QStringLiteral("宋体"));
        QCOMPARE(child<QComboBox>(&w, "comSize")->currentText(), QStringLiteral("12"));
        QCOMPARE(child<QComboBox>(&w, "comColor")->currentText(), QStringLiteral("黑色"));
        edit->clear();
        edit->insertPlainText(QStringLiteral("普通 粗体"));
        QTextCursor c = edit->textCursor();
        // Selects the last two characters, 粗体, so only they become bold, red and 20 points.
        c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 2);
        edit->setTextCursor(c);
        child<QToolButton>(&w, "btnBold")->click();
        child<QComboBox>(&w, "comColor")->setCurrentIndex(child<QComboBox>(&w, "comColor")->findText(QStringLiteral("红色")));
        child<QComboBox>(&w, "comSize")->setCurrentIndex(child<QComboBox>(&w, "comSize")->findText(QStringLiteral("20")));
        c.movePosition(QTextCursor::End);
        edit->setTextCursor(c);
        // Return starts a second paragraph; bold is then unchecked and italic and underline
        // switched on for the text typed after.
        QTest::keyClick(edit, Qt::Key_Return);
        child<QToolButton>(&w, "btnBold")->setChecked(false);
        child<QToolButton>(&w, "btnItalic")->click();
        child<QToolButton>(&w, "btnUnderline")->click();
        // Braces and a backslash must survive the RTF escaping and come back as typed.
        edit->insertPlainText(QStringLiteral("斜{体}\\"));
        QTest::keyClick(&w, Qt::Key_Escape); // closing saves
    });
    w.exec();
    QVERIFY(write.ran());
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray rtf = f.readAll();
    QVERIFY(rtf.startsWith("{\\rtf1"));
    for (char ch : rtf)
        QVERIFY(static_cast<unsigned char>(ch) < 0x80); // plain ASCII with \u escapes
    QVERIFY(rtf.contains("\\u26222?")); // 普
    QVERIFY(rtf.contains("\\b"));
    QVERIFY(rtf.contains("\\red255\\green0\\blue0"));
    // 20 points written as half points give \fs40.
    QVERIFY(rtf.contains("\\fs40"));

    ModalDriver read(QStringLiteral("TF_Bqjl"), [&](QWidget *) {
        QTextDocument *doc = edit->document();
        // Reopening reads the file back: two paragraphs with the typed text.
        QCOMPARE(doc->blockCount(), 2);
        QCOMPARE(doc->firstBlock().text(), QStringLiteral("普通 粗体"));
        QCOMPARE(doc->lastBlock().text(), QStringLiteral("斜{体}\\"));
        QTextCursor c(doc);
        // The cursor reads the character before its position: position 1 gives 普, which stays
        // normal, and position 5 gives 体 in the bold red 20-point selection.
        c.setPosition(1);
        QVERIFY(c.charFormat().fontWeight() < QFont::DemiBold);
        c.setPosition(5);
        QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
        QCOMPARE(c.charFormat().foreground().color(), QColor(Qt::red));
        QCOMPARE(c.charFormat().fontPointSize(), 20.0);
        // One past the block start reads 斜, the first character typed in the second paragraph.
        c.setPosition(doc->lastBlock().position() + 1);
        QVERIFY(c.charFormat().fontItalic());
        QVERIFY(c.charFormat().fontUnderline());
        QVERIFY(c.charFormat().fontWeight() < QFont::DemiBold);
        w.close();
    });
    w.exec();
    QVERIFY(read.ran());
}

void WindowsTest::notesSearchAndTimeStamp()
{
    QFile::remove(TF_Bqjl::noteFile());
    TF_Bqjl w;
    auto *edit = child<QTextEdit>(&w, "bqNote");
    ModalDriver driver(QStringLiteral("TF_Bqjl"), [&](QWidget *) {
        edit->setPlainText(QStringLiteral("第一行\n查找的文字在这里 abc\n再来 abc"));
        // Leading and trailing spaces in the search box are ignored: F5 selects the first "abc".
        child<QLineEdit>(&w, "tFind")->setText(QStringLiteral("  abc "));
        QTest::keyClick(&w, Qt::Key_F5);
        QCOMPARE(edit->textCursor().selectedText(), QStringLiteral("abc"));
        QCOMPARE(edit->textCursor().selectionStart(), edit->toPlainText().indexOf(QStringLiteral("abc")));
        // A search box holding only spaces leaves the cursor where it was.
        child<QLineEdit>(&w, "tFind")->setText(QStringLiteral("   "));
        edit->moveCursor(QTextCursor::Start);
        child<QPushButton>(&w, "btnFind")->click();
        QCOMPARE(edit->textCursor().position(), 0); // an empty search does nothing
        // With the cursor at the start, the stamp "yyyy-MM-dd hh:mm" goes in directly before the
        // first line's text.
        child<QPushButton>(&w, "btnTime")->click();
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d第一行"))
                    .match(edit->toPlainText())
                    .hasMatch());
        w.close();
    });
    w.exec();
    QVERIFY(driver.ran());
    // the next opening clears the search box and shows the saved text
    ModalDriver again(QStringLiteral("TF_Bqjl"), [&](QWidget *) {
        QCOMPARE(child<QLineEdit>(&w, "tFind")->text(), QString());
        QVERIFY(edit->toPlainText().endsWith(QStringLiteral("再来 abc")));
        w.close();
    });
    w.exec();
}

// When note.rtf cannot be written the window says so and stays open, unless the user
// lets the changes go.
void WindowsTest::notesThatCannotBeSavedAreNotLostSilently()
{
    const QString file = TF_Bqjl::noteFile();
    QFile::remove(file);
    // A folder at the note file's path makes writing the file fail while the window still opens.
    QVERIFY(QDir().mkpath(file)); // a folder where the file should go
    TF_Bqjl w;
    // The message names the file with native separators and ends by asking whether to close
    // anyway.
    const QString head = QStringLiteral("便签记录没有保存，文件“%1”无法写入：").arg(QDir::toNativeSeparators(file));
    const QString tail = QStringLiteral("\r\n\r\n仍要关闭吗？关闭后本次修改将丢失。");
    ModalDriver driver(QStringLiteral("TF_Bqjl"), [&](QWidget *) {
        child<QTextEdit>(&w, "bqNote")->setPlainText(QStringLiteral("要紧的事"));
        // Answering No keeps the window open with the unsaved text.
        m_msg.answers = {MsgAnswer::No};
        QTest::keyClick(&w, Qt::Key_Escape);
        QCOMPARE(m_msg.messages.size(), 1);
        QVERIFY2(m_msg.last().startsWith(head) && m_msg.last().endsWith(tail), qPrintable(m_msg.last()));
        QVERIFY(w.isVisible());
        QCOMPARE(child<QTextEdit>(&w, "bqNote")->toPlainText(), QStringLiteral("要紧的事"));
        // Yes lets the window close and the changes go.
        m_msg.answers = {MsgAnswer::Yes};
        w.close();
    });
    w.exec();
    QVERIFY(driver.ran());
    QVERIFY(!driver.forcedClose());
    // One message for each of the two close attempts.
    QCOMPARE(m_msg.messages.size(), 2);
    // The folder is removed so the file path is free again.
    QVERIFY(QDir(file).removeRecursively());
}

void WindowsTest::helpWindow()
{
    TF_MainForm mf;
    // The about window and the guide are closed with Esc as soon as they show.
    ModalDriver about(QStringLiteral("TF_About"), [](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    ModalDriver guide(QStringLiteral("TF_Guide"), [](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    ModalDriver help(QStringLiteral("TF_Rjbz"), [&](QWidget *w) {
        auto *pages = child<QTabWidget>(w, "pcHelp");
        QCOMPARE(pages->tabText(0), QStringLiteral("在线帮助"));
        QCOMPARE(pages->tabText(1), QStringLiteral("软件帮助"));
        QCOMPARE(pages->tabText(2), QStringLiteral("客户反馈"));
        // At first only the online help tab is visible.
        QVERIFY(pages->isTabVisible(0));
        QVERIFY(!pages->isTabVisible(1));
        QVERIFY(!pages->isTabVisible(2));
        auto *page = child<QTextBrowser>(w, "wbHelp");
        QVERIFY(page->toPlainText().contains(QStringLiteral("使用帮助")));
        // The page is loaded from a local readme.htm.
        QCOMPARE(QFileInfo(page->source().toLocalFile()).fileName(), QStringLiteral("readme.htm"));

        // Shows and switches to the second tab and sends the home page URL to the opener.
        child<QPushButton>(w, "btnRjbz")->click();
        QVERIFY(pages->isTabVisible(1));
        QCOMPARE(pages->currentIndex(), 1);
        QCOMPARE(m_opened.value(0), QUrl(homePageUrl()));
        child<QPushButton>(w, "btnKhfk")->click();
        QCOMPARE(pages->currentIndex(), 2);
        child<QPushButton>(w, "btnJszc")->click();
        // Three URLs have gone to the opener by the time this button has been pressed.
        QCOMPARE(m_opened.size(), 3);
        child<QPushButton>(w, "btnSyxd")->click(); // the guide of the administration module
        QVERIFY(guide.ran());
        child<QPushButton>(w, "btnAbout")->click();
        // Esc then closes the help window itself.
        QTest::keyClick(w, Qt::Key_Escape);
    });
    mf.openWindow(QStringLiteral("TF_Rjbz"));
    QVERIFY(help.ran());
    QVERIFY(about.ran());
    QVERIFY(!about.forcedClose());
    // Both windows closed on their own; neither driver had to close them.
    QVERIFY(!help.forcedClose());
}

// The guide clears data: opened from the help window it asks qtcz 11, as the main window's
// data cleanup does.
void WindowsTest::guideFromTheHelpWindowNeedsTheCleanupRight()
{
    // Role 100009 gets all-ones rights of 32 characters in five columns, an empty rcgl, and qtcz
    // with "0" at its eleventh character only, so just the cleanup right is withheld.
    execSql(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,qtcz) values "
                           "('100009','测试角色',?,?,?,?,?,'',?)"),
            {QString(32, u'1'), QString(32, u'1'), QString(32, u'1'), QString(32, u'1'), QString(32, u'1'),
             QStringLiteral("1111111111011111")});
    session().roleSn = QStringLiteral("100009");
    TF_MainForm mf;
    int guides = 0;
    // The guide is replaced by a bare dialog that counts how often it is made.
    mf.windows().setFactory(QStringLiteral("TF_Guide"), [&guides](QWidget *p) {
        ++guides;
        auto *d = new QDialog(p);
        d->setObjectName(QStringLiteral("TF_Guide"));
        return d;
    });
    // Opens help and presses the guide button; true only if both the help window and the guide
    // showed.
    const auto pressGuide = [&] {
        ModalDriver guide(QStringLiteral("TF_Guide"), [](QWidget *w) { static_cast<QDialog *>(w)->done(0); }, 1500);
        ModalDriver help(QStringLiteral("TF_Rjbz"), [](QWidget *w) {
            child<QPushButton>(w, "btnSyxd")->click();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        mf.openWindow(QStringLiteral("TF_Rjbz"));
        return help.ran() && guide.ran();
    };
    // Without the right no guide is made and the refusal is reported.
    QVERIFY(!pressGuide());
    QCOMPARE(guides, 0);
    QCOMPARE(m_msg.messages, QStringList{QStringLiteral("您没有权限进行数据清理！")});

    // Now qtcz is eleven characters with "1" only at the eleventh, which is enough for the guide
    // to open.
    execSql(QStringLiteral("update jxc_role set qtcz='00000000001' where r_sn='100009'"));
    m_msg.messages.clear();
    QVERIFY(pressGuide());
    QCOMPARE(guides, 1);
    QCOMPARE(m_msg.messages, QStringList{});
}

void WindowsTest::aboutWindow()
{
    TF_About w;
    // The home page URL appears in the label's text.
    QVERIFY(child<QLabel>(&w, "homeUrl")->text().contains(homePageUrl()));
    ModalDriver driver(QStringLiteral("TF_About"), [&](QWidget *) {
        // A click on the image closes the window; the driver does not have to.
        QTest::mouseClick(child<QLabel>(&w, "imgAbout"), Qt::LeftButton);
    });
    w.exec();
    QVERIFY(driver.ran());
    QVERIFY(!driver.forcedClose());
}

QTEST_MAIN(WindowsTest)
#include "windows_test.moc"
