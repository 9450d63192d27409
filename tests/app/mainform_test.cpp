// The main window: buttons and their rights, start-up and login, keys, timers, backup, exit.
#include "admin/operators.h"
#include "app/backup.h"
#include "app/main_menu.h"
#include "app/program_files.h"
#include "app/skin.h"
#include "app/tf_mainform.h"
#include "common/services.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "session/operator_auth.h"
#include "session/password.h"
#include "session/tf_login.h"
#include "../session/test_books.h"
#include "support/wait_for.h"
#include "ui/message_service.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

using namespace jxc;
using jxc::test::ModalDriver;
using jxc::test::TestBooks;

namespace {
// Every refusal message starts with this text, followed by the button's own text such as "采购入库！".
// That is why the tests compare against kRefused + refusal.
const QString kRefused = QStringLiteral("您没有权限进行");
// A button that passed its rights but whose window is not built shows only this message. passed()
// counts that as success.
const QString kNotAvailable = QStringLiteral("该功能在本版本中尚未提供。");
// These are the six jxc_role columns that setRole writes. rcgl is not among them, so it keeps the
// empty value init() inserted.
const QStringList kColumns = {QStringLiteral("cggl"), QStringLiteral("xsgl"), QStringLiteral("kcgl"),
                              QStringLiteral("tjgl"), QStringLiteral("wlzk"), QStringLiteral("qtcz")};

// A rights string of 32 positions with the given ones granted.
QString rights(QList<int> granted, bool invert = false)
{
    // Positions are 1-based and must lie in 1..32. For example, rights({1, 2}) gives "11" followed
    // by 30 zeros. rights({3}, true) gives 32 ones with only the third character set to '0'.
    QString s(32, invert ? u'1' : u'0');
    for (int p : granted)
        s[p - 1] = invert ? u'0' : u'1';
    return s;
}

// A window standing in for one another module will build.
class StandIn : public QDialog
{
public:
    explicit StandIn(const QString &name, QWidget *parent)
        : QDialog(parent)
    {
        setObjectName(name);
    }
};
} // namespace

// QtTest runs each private slot below as a test. It calls init() before each test and cleanup()
// after it, and calls initTestCase() once before all of them.
class MainFormTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Set once for the whole run, before any test stores or checks an operator password.
        setHashStrength(HashStrength::Minimum);
        // URLs are recorded in m_opened instead of being opened. The F1, help-file and help-pane
        // tests read them from there.
        setExternalUrlOpener([this](const QUrl &u) { m_opened << u; });
        // Windows of the business modules are only noted; the shell's own windows and the
        // tests' stand-ins run modally as the drivers expect.
        TF_MainForm::setWindowRunner([this](const QString &name, QDialog *w) {
            // Static, so the list is built once for all the windows the runner sees.
            static const QStringList business = {"TF_Cgjh", "TF_Cgth", "TF_Spxs", "TF_Xsth", "TF_Scrk", "TF_Sctk", "TF_Bmly", "TF_Bmth", "TF_Kcpd", "TF_Kccx", "TF_Kcbj", "TF_Spxxgl", "TF_Ghsgl", "TF_Khgl",
                                                 "TF_Dept", "TF_Color", "TF_Dwgl", "TF_HJxx", "TF_Yskdj",
                                                 "TF_Ysksk", "TF_Yfkdj", "TF_Yfkfk", "TF_Yskgl", "TF_Yfkgl",
                                                 "TF_Xtcs", "TF_Ztgl", "TF_Bbsj", "TF_Backup", "TF_Sjql", "TF_Nzjs", "TF_Jxcmx", "TF_Jxchz",
                                                 "TF_Rktj", "TF_Rkthtj", "TF_Cktj", "TF_Cktktj", "TF_Shdzd", "TF_Fhdzd",
                                                 "TF_Xsmltj", "TF_Jytb", "TF_Admin", "TF_Role"};
            // A real business window is only noted in m_windowsShown, which passed() reads. Every
            // other dialog is exec'd modally so that a ModalDriver can act on it. This covers
            // StandIns of business names and shell windows such as TF_Login, TF_Skin or
            // TF_PwdModi.
            if (business.contains(name) && !dynamic_cast<StandIn *>(w))
                m_windowsShown << name;
            else
                w->exec();
        });
    }
    void init()
    {
        // m_books is rebuilt before each test and reset in cleanup. The backup folder also lives
        // under its dir.
        m_books = std::make_unique<TestBooks>();
        // This drops the recorded messages and any queued answers left by the previous test.
        m_msg = RecordingMessageService();
        // The service is installed before any TF_MainForm exists, so every message the form shows
        // is recorded.
        MessageService::setInstance(&m_msg);
        m_opened.clear();
        m_windowsShown.clear();
        // The session starts as operator admin with role 100009 in the default set. Start-up tests
        // reset it again to begin with no operator.
        session() = SessionContext();
        session().adminName = QStringLiteral("admin");
        session().roleSn = QStringLiteral("100009");
        session().ztName = QStringLiteral("默认帐套");
        session().ztDbName = QStringLiteral("jxc.mdb");
        // The role row that setRole later fills. The tests that change roles all work on r_sn
        // 100009.
        execSql(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,qtcz) "
                               "values ('100009','测试角色','','','','','','','')"));
    }
    void cleanup()
    {
        // The service is detached before m_books goes, so nothing reaches m_msg after the test.
        MessageService::setInstance(nullptr);
        m_books.reset();
    }

    void everyButtonIsOnTheWindow();
    void buttonRights_data();
    void buttonRights();
    void roleMadeInTheRoleWindow();
    void stockQueryNeedsBothRights_data();
    void stockQueryNeedsBothRights();
    void shortcutsActLikeTheirButtons_data();
    void shortcutsActLikeTheirButtons();
    void skinButtonsNeedNoRight();
    void oneWindowTwoCaptions();
    void groupButtonsShowTheirPanel();
    void startUpThenLogin();
    void cancelOfFirstLoginEndsTheProgram();
    void firstStartAsksTheAdministratorForAPassword();
    void changeOfOperator();
    void startTimerShowsTipAndAlarm_data();
    void startTimerShowsTipAndAlarm();
    void activationArmsTheBackupTimer_data();
    void activationArmsTheBackupTimer();
    void backupTimerFollowsTheSetInUse();
    void keysOfTheMainWindow();
    void topBarButtons();
    void exitQuestion();
    void backupOnExitComesAfterTheLog();
    void backupFileNameAndContent();
    void twoBackupsInOneSecondGiveOneFile();
    void backupWithoutFolderDoesNothing();
    void failedBackupOnExitAsksWhetherToExitAnyway();
    void failedAutomaticBackupIsShown();
    void aBackupCountsOnlyOnceItOpens();

private:
    void setRole(const QHash<QString, QString> &strings)
    {
        // All six columns are written on every call, and a column not in the map gets 32 zeros. So
        // each call replaces the whole role. For example, setRole({{"tjgl", rights({4, 5})}})
        // leaves cggl, xsgl, kcgl, wlzk and qtcz all zero.
        for (const QString &c : kColumns)
            execSql(QStringLiteral("update jxc_role set ") + c + QStringLiteral("=? where r_sn='100009'"),
                    {strings.value(c, QString(32, u'0'))});
    }
    void press(TF_MainForm &mf, const QString &button)
    {
        // Buttons are found by object name, the same names mainMenu() lists. A missing one fails
        // with its name as the message.
        auto *b = mf.findChild<QToolButton *>(button);
        QVERIFY2(b, qPrintable(button));
        b->click();
    }
    static int logCount(const QString &note)
    {
        // Counts the log entries with this exact note. The login and exit tests use it to check
        // that exactly one entry was written.
        return getSqlValue(QStringLiteral("select count(*) from jxc_log where log_note=?"), {note}).toInt();
    }
    QString backupDir()
    {
        const QString d = m_books->dir.path() + QStringLiteral("/backups");
        // mkpath also succeeds when the folder already exists, so tests may call backupDir()
        // repeatedly.
        QDir().mkpath(d);
        return d;
    }
    void setBackup(const QString &path, bool autoOn, int hours, bool exitOn)
    {
        // Deleting first leaves exactly one jxc_backup row, so the form and backupDatabase read
        // the values given here.
        execSql(QStringLiteral("delete from jxc_backup"));
        execSql(QStringLiteral("insert into jxc_backup (back_path,back_auto,back_sj,back_exit) values (?,?,?,?)"),
                {path, autoOn ? 1 : 0, hours, exitOn ? 1 : 0});
    }
    static QStringList datFiles(const QString &dir)
    {
        // Only files matching *.DAT are counted, sorted by name, so leftover .part files do not
        // change the counts.
        return QDir(dir).entryList({QStringLiteral("*.DAT")}, QDir::Files, QDir::Name);
    }

    std::unique_ptr<TestBooks> m_books;
    RecordingMessageService m_msg;
    QList<QUrl> m_opened;
    QStringList m_windowsShown;
    // A button that passed its rights either opened its window or says it is not built yet.
    bool passed() const
    {
        // A refusal message fails both branches. So does an extra message next to kNotAvailable,
        // or no message with no window noted.
        return m_msg.messages == QStringList{kNotAvailable} || (m_msg.messages.isEmpty() && !m_windowsShown.isEmpty());
    }
    void clearSeen()
    {
        // Called between presses so each check sees only what the latest press produced.
        m_msg.messages.clear();
        m_windowsShown.clear();
    }
};

void MainFormTest::everyButtonIsOnTheWindow()
{
    // The full set of button names the main menu table must hold: group buttons, stock-query
    // images, shortcut buttons and skin buttons.
    const QStringList expected = {
        "btn_Menu1_Btn1", "btn_Menu1_Btn2", "btn_Menu1_Btn5", "btn_Menu1_Btn4", "btn_Menu1_Btn3", "btn_Menu1_Btn6",
        "img_Menu1_Cangku", "btn_Menu2_Btn1", "btn_Menu2_Btn4", "btn_Menu2_Btn5", "btn_Menu2_Btn2", "btn_Menu2_Btn6",
        "btn_Menu2_Btn7", "img_Menu2_Cangku", "btn_Menu3_Btn4", "btn_Menu3_Btn6", "img_Menu3_Cangku", "btn_Menu4_Btn1",
        "btn_Menu4_Btn2", "btn_Menu4_Btn3", "btn_Menu4_Btn4", "btn_Menu4_Btn5", "btn_Menu4_Btn6", "btn_Menu4_Btn7", "img_Menu4_Cangku",
        "btn_Menu8_Btn1", "btn_Menu8_Btn2", "btn_Menu8_Btn3", "btn_Menu8_Btn4", "btn_Menu8_Btn5", "btn_Menu8_Btn6",
        "img_Menu8_Cangku", "btn_Menu6_Btn1", "btn_Menu6_Btn2", "btn_Menu6_Btn3", "btn_Menu6_Btn4", "btn_Menu6_Btn5",
        "btn_Menu6_Btn6", "btn_Menu6_Btn7", "btn_Menu6_Btn8", "btn_Menu6_Btn9", "btn_Menu6_BtnA", "btn_Menu6_BtnB",
        "btn_Menu6_BtnC", "btn_Menu1_Right1", "btn_Menu2_Right1", "btn_Menu3_Right1", "btn_Menu4_Right1",
        "btn_Menu1_Right2", "btn_Menu4_Right2", "btn_Menu2_Right2", "btn_Menu4_Right3", "btn_Menu1_Right5",
        "btn_Menu2_Right5", "btn_Menu3_Right4", "btn_Menu4_Right4", "btn_Menu5_Right5", "btn_Menu6_Right5"};
    QStringList inTable;
    for (const MenuEntry &e : mainMenu())
        inTable << e.button;
    // The set comparison ignores order and repeats. The size check after it then rules out a
    // button listed twice in mainMenu().
    QCOMPARE(QSet<QString>(inTable.begin(), inTable.end()), QSet<QString>(expected.begin(), expected.end()));
    QCOMPARE(inTable.size(), expected.size());

    TF_MainForm mf;
    for (const MenuEntry &e : mainMenu()) {
        auto *b = mf.findChild<QToolButton *>(e.button);
        QVERIFY2(b, qPrintable(e.button));
        // Each button's caption comes from its table entry.
        QCOMPARE(b->text(), e.caption);
        // each button sits on the panel of its group
        QWidget *panel = mf.findChild<QWidget *>(QStringLiteral("RzPanel_Menu%1").arg(e.group));
        QVERIFY(panel && panel->isAncestorOf(b));
    }
    // The top-bar buttons are not in the menu table but must exist on the form.
    for (const char *name : {"btn_Bqjl", "btn_Login", "btn_ModiPwd", "btn_Rjbz", "btn_Tcxt"})
        QVERIFY2(mf.findChild<QToolButton *>(QLatin1String(name)), name);
    // Both labels must show the home page URL somewhere in their text.
    for (const char *name : {"homeUrl", "homeUrl_Left"})
        QVERIFY(mf.findChild<QLabel *>(QLatin1String(name))->text().contains(homePageUrl()));
}

void MainFormTest::buttonRights_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QString>("refusal");
    // The row name is the button's object name. positions lists the rights, any one of which lets
    // the button pass.
    auto row = [](const char *b, const char *c, QList<int> p, const char *r) {
        // Refusal texts are UTF-8 literals, so they are read with fromUtf8. The ASCII names and
        // columns use fromLatin1.
        QTest::newRow(b) << QString::fromLatin1(b) << QString::fromLatin1(c) << p << QString::fromUtf8(r);
    };
    // Paired positions such as {1, 2} mean either right opens the window. roleMadeInTheRoleWindow
    // shows that position 2 alone is enough.
    row("btn_Menu1_Btn1", "cggl", {1, 2}, "采购入库！");
    row("btn_Menu1_Btn2", "cggl", {3, 4}, "采购退货！");
    row("btn_Menu1_Btn5", "cggl", {5, 6}, "生产入库！");
    row("btn_Menu1_Btn4", "cggl", {7, 8}, "次品返工！");
    row("btn_Menu1_Btn3", "cggl", {9}, "入库统计！");
    row("btn_Menu1_Btn6", "cggl", {10}, "退货统计！");
    row("btn_Menu2_Btn1", "xsgl", {1, 2}, "商品销售！");
    row("btn_Menu2_Btn4", "xsgl", {3, 4}, "顾客退货！");
    row("btn_Menu2_Btn5", "xsgl", {5, 6}, "部门领用！");
    row("btn_Menu2_Btn2", "xsgl", {7, 8}, "部门退回！");
    row("btn_Menu2_Btn6", "xsgl", {9}, "出库统计！");
    row("btn_Menu2_Btn7", "xsgl", {10}, "退库统计！");
    row("btn_Menu3_Btn4", "kcgl", {1, 2}, "库存盘点录入！");
    row("btn_Menu3_Btn6", "kcgl", {4}, "库存报警！");
    // The kcgl stock query needs only position 3. The images on the other panels also need their
    // own column, as stockQueryNeedsBothRights shows.
    row("img_Menu3_Cangku", "kcgl", {3}, "商品库存查询！");
    row("btn_Menu4_Btn1", "tjgl", {1}, "进销存明细表！");
    row("btn_Menu4_Btn2", "tjgl", {2}, "进销存汇总表！");
    row("btn_Menu4_Btn3", "tjgl", {3}, "收货对帐单！");
    row("btn_Menu4_Btn4", "tjgl", {4}, "发货对帐单！");
    row("btn_Menu4_Btn5", "tjgl", {5}, "发货成本统计！");
    row("btn_Menu4_Btn6", "tjgl", {6}, "销售毛利统计！");
    // Two buttons share tjgl position 6, so one right governs both.
    row("btn_Menu4_Btn7", "tjgl", {6}, "经营图表！");
    row("btn_Menu8_Btn1", "wlzk", {1}, "应收登记！");
    row("btn_Menu8_Btn2", "wlzk", {2}, "收款登记！");
    row("btn_Menu8_Btn3", "wlzk", {3}, "应收帐表！");
    row("btn_Menu8_Btn4", "wlzk", {4}, "应付登记！");
    row("btn_Menu8_Btn5", "wlzk", {5}, "付款登记！");
    row("btn_Menu8_Btn6", "wlzk", {6}, "应付帐表！");
    row("btn_Menu6_Btn1", "qtcz", {1}, "商品信息管理！");
    row("btn_Menu6_Btn2", "qtcz", {2}, "供货商管理！");
    row("btn_Menu6_Btn3", "qtcz", {3}, "客户管理！");
    row("btn_Menu6_Btn4", "qtcz", {4}, "部门管理！");
    row("btn_Menu6_Btn5", "qtcz", {5}, "系统设置！");
    row("btn_Menu6_Btn6", "qtcz", {6}, "操作员设置！");
    row("btn_Menu6_Btn7", "qtcz", {7}, "角色管理！");
    row("btn_Menu6_Btn8", "qtcz", {8}, "帐套管理！");
    row("btn_Menu6_Btn9", "qtcz", {9}, "报表设计！");
    row("btn_Menu6_BtnA", "qtcz", {10}, "备份/恢复数据库！");
    row("btn_Menu6_BtnB", "qtcz", {11}, "数据清理！");
    row("btn_Menu6_BtnC", "qtcz", {12}, "年终结算！");
}

// Each button passes with any one of its rights and is refused, with its text, without them:
// also when every other right of every group is granted.
void MainFormTest::buttonRights()
{
    QFETCH(QString, button);
    QFETCH(QString, column);
    QFETCH(QList<int>, positions);
    QFETCH(QString, refusal);
    TF_MainForm mf;

    // First case: every column is all zeros, so the button must be refused with its own text.
    setRole({});
    press(mf, button);
    QCOMPARE(m_msg.messages, QStringList{kRefused + refusal});

    QHash<QString, QString> allButThese;
    for (const QString &c : kColumns)
        allButThese[c] = c == column ? rights(positions, true) : rights({}, true);
    setRole(allButThese);
    clearSeen();
    press(mf, button);
    QCOMPARE(m_msg.messages, QStringList{kRefused + refusal});

    // Third case: each listed position on its own, with all other columns zero, must let the
    // button pass.
    for (int p : positions) {
        setRole({{column, rights({p})}});
        clearSeen();
        press(mf, button);
        QVERIFY2(passed(), qPrintable(m_msg.messages.join(u'|')));
    }
}

// Roles made in the role window carry as many positions as their group has rights.
void MainFormTest::roleMadeInTheRoleWindow()
{
    TF_MainForm mf;
    // The strings are shorter than 32 characters: cggl has 11 positions, kcgl 4, tjgl and wlzk 7,
    // and qtcz 12. cggl grants only position 1.
    execSql(QStringLiteral("update jxc_role set cggl='10000000000',xsgl='00000000000',kcgl='0000',tjgl='0000000',"
                           "wlzk='0000000',qtcz='000000000000',rcgl='' where r_sn='100009'"));
    press(mf, QStringLiteral("btn_Menu1_Btn1")); // purchase entry without the audit right
    QVERIFY2(passed(), qPrintable(m_msg.messages.join(u'|')));
    QVERIFY(checkRight(QStringLiteral("cggl"), 1));
    QVERIFY(!checkRight(QStringLiteral("cggl"), 2)); // so the window will hide its audit controls
    // Position 12 lies past the end of the 11-character cggl string and reads as not granted.
    QVERIFY(!checkRight(QStringLiteral("cggl"), 12));
    clearSeen();
    press(mf, QStringLiteral("btn_Menu1_Btn2"));
    press(mf, QStringLiteral("img_Menu1_Cangku"));
    // btn_Menu1_Btn2 needs cggl 3 or 4. img_Menu1_Cangku needs cggl 11 and kcgl 3. Both are zero,
    // so two refusals are recorded in the order of the presses.
    QCOMPARE(m_msg.messages, (QStringList{kRefused + QStringLiteral("采购退货！"), kRefused + QStringLiteral("商品库存查询！")}));

    // "01000000000" grants cggl position 2 only.
    execSql(QStringLiteral("update jxc_role set cggl='01000000000' where r_sn='100009'"));
    clearSeen();
    press(mf, QStringLiteral("btn_Menu1_Btn1")); // the audit right alone opens the window too
    QVERIFY2(passed(), qPrintable(m_msg.messages.join(u'|')));
}

void MainFormTest::stockQueryNeedsBothRights_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("ownRight");
    QTest::addColumn<bool>("kcgl3");
    QTest::addColumn<bool>("opens");
    const struct {
        const char *button, *column;
        int position;
    } entries[] = {{"img_Menu1_Cangku", "cggl", 11},
                   {"img_Menu2_Cangku", "xsgl", 11},
                   {"img_Menu4_Cangku", "tjgl", 7},
                   {"img_Menu8_Cangku", "wlzk", 7}};
    // 4 buttons × own right off/on × kcgl 3 off/on gives 16 rows, with names like
    // "img_Menu1_Cangku own=1 kcgl3=0". Only the row with both rights expects the window.
    for (const auto &e : entries)
        for (bool own : {false, true})
            for (bool k : {false, true})
                QTest::addRow("%s own=%d kcgl3=%d", e.button, own, k)
                    << QString::fromLatin1(e.button) << QString::fromLatin1(e.column) << e.position << own << k
                    << (own && k);
}

void MainFormTest::stockQueryNeedsBothRights()
{
    QFETCH(QString, button);
    QFETCH(QString, column);
    QFETCH(int, position);
    QFETCH(bool, ownRight);
    QFETCH(bool, kcgl3);
    QFETCH(bool, opens);
    QHash<QString, QString> role;
    // The button's own column gets either its position alone or nothing. setRole zeroes all other
    // columns.
    role[column] = ownRight ? rights({position}) : rights({});
    // kcgl 3 is the stock query's own right; when the button's column is kcgl, merge.
    role[QStringLiteral("kcgl")] = kcgl3 ? rights({3}) : rights({});
    setRole(role);

    TF_MainForm mf;
    int made = 0;
    // The counter shows that the window is created only when the rights pass, never just to be
    // refused.
    mf.windows().setFactory(QStringLiteral("TF_Kccx"), [&made](QWidget *p) {
        ++made;
        return new StandIn(QStringLiteral("TF_Kccx"), p);
    });
    // The driver accepts the TF_Kccx dialog if it appears. ran() tells whether it appeared.
    ModalDriver driver(QStringLiteral("TF_Kccx"), [](QWidget *w) { static_cast<QDialog *>(w)->accept(); }, 1500);
    press(mf, button);
    QCOMPARE(driver.ran(), opens);
    QCOMPARE(made, opens ? 1 : 0);
    // A refused image shows the stock query's refusal text, whatever panel it sits on.
    QCOMPARE(m_msg.messages, opens ? QStringList{} : QStringList{kRefused + QStringLiteral("商品库存查询！")});
}

void MainFormTest::shortcutsActLikeTheirButtons_data()
{
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("refusal");
    // Each shortcut is governed by a qtcz position, the same one as the btn_Menu6 button with that
    // refusal text.
    QTest::newRow("btn_Menu1_Right1") << "btn_Menu1_Right1" << 1 << "商品信息管理！";
    QTest::newRow("btn_Menu2_Right1") << "btn_Menu2_Right1" << 1 << "商品信息管理！";
    QTest::newRow("btn_Menu3_Right1") << "btn_Menu3_Right1" << 1 << "商品信息管理！";
    QTest::newRow("btn_Menu4_Right1") << "btn_Menu4_Right1" << 1 << "商品信息管理！";
    QTest::newRow("btn_Menu1_Right2") << "btn_Menu1_Right2" << 2 << "供货商管理！";
    QTest::newRow("btn_Menu4_Right2") << "btn_Menu4_Right2" << 2 << "供货商管理！";
    // The button name does not give the position: btn_Menu2_Right2 uses qtcz 3, not 2.
    QTest::newRow("btn_Menu2_Right2") << "btn_Menu2_Right2" << 3 << "客户管理！";
    QTest::newRow("btn_Menu4_Right3") << "btn_Menu4_Right3" << 3 << "客户管理！";
}

void MainFormTest::shortcutsActLikeTheirButtons()
{
    QFETCH(QString, shortcut);
    QFETCH(int, position);
    QFETCH(QString, refusal);
    TF_MainForm mf;
    // All qtcz rights except this one are granted, so only the missing position can cause the
    // refusal.
    setRole({{QStringLiteral("qtcz"), rights({position}, true)}});
    press(mf, shortcut);
    QCOMPARE(m_msg.messages, QStringList{kRefused + refusal});
    setRole({{QStringLiteral("qtcz"), rights({position})}});
    clearSeen();
    press(mf, shortcut);
    QVERIFY2(passed(), qPrintable(m_msg.messages.join(u'|')));
}

void MainFormTest::skinButtonsNeedNoRight()
{
    // No right is granted anywhere, yet every skin button must open its window.
    setRole({});
    TF_MainForm mf;
    QDialog *first = nullptr;
    for (const char *name : {"btn_Menu1_Right5", "btn_Menu2_Right5", "btn_Menu3_Right4", "btn_Menu4_Right4",
                             "btn_Menu5_Right5", "btn_Menu6_Right5"}) {
        // forcedClose() false means the window closed through the close() call here.
        ModalDriver driver(QStringLiteral("TF_Skin"), [](QWidget *w) { w->close(); });
        press(mf, QLatin1String(name));
        QVERIFY2(driver.ran(), name);
        QVERIFY(!driver.forcedClose());
        // The form keeps the skin window after it closes. The same pointer on each of the six
        // presses shows it is built once and reused.
        QDialog *w = mf.windows().existing(QStringLiteral("TF_Skin"));
        QVERIFY(w);
        if (!first)
            first = w;
        QCOMPARE(w, first); // made once, kept
    }
    QCOMPARE(m_msg.messages, QStringList{});
}

void MainFormTest::oneWindowTwoCaptions()
{
    // tjgl 4 and 5 are the rights of the two buttons that share TF_Fhdzd.
    setRole({{QStringLiteral("tjgl"), rights({4, 5})}});
    TF_MainForm mf;
    int made = 0;
    mf.windows().setFactory(QStringLiteral("TF_Fhdzd"), [&made](QWidget *p) {
        ++made;
        return new StandIn(QStringLiteral("TF_Fhdzd"), p);
    });
    QStringList captions;
    // The third press reuses the window after the Btn5 caption was set. Its caption must go back
    // to the Btn4 one, so the caption is set per button on every open.
    for (const char *b : {"btn_Menu4_Btn4", "btn_Menu4_Btn5", "btn_Menu4_Btn4"}) {
        ModalDriver driver(QStringLiteral("TF_Fhdzd"), [&](QWidget *w) {
            captions << w->windowTitle();
            w->close();
        });
        press(mf, QLatin1String(b));
        QVERIFY(driver.ran());
    }
    QCOMPARE(captions, (QStringList{"发货对帐单", "发货成本统计", "发货对帐单"}));
    // Three opens, one instance: the factory ran only for the first.
    QCOMPARE(made, 1);
}

void MainFormTest::groupButtonsShowTheirPanel()
{
    TF_MainForm mf;
    // The form is shown so that isVisible() reflects which panel is displayed.
    mf.show();
    QCOMPARE(mf.currentGroup(), 1);
    // The mixed order checks that any group can follow any other. Exactly one panel is visible
    // after each click, and its group button is checked.
    for (int g : {3, 6, 1, 5, 2, 4}) {
        mf.findChild<QPushButton *>(QStringLiteral("menu%1_btn").arg(g))->click();
        QCOMPARE(mf.currentGroup(), g);
        for (int other = 1; other <= 6; ++other)
            QCOMPARE(mf.findChild<QWidget *>(QStringLiteral("RzPanel_Menu%1").arg(other))->isVisible(), other == g);
        QVERIFY(mf.findChild<QPushButton *>(QStringLiteral("menu%1_btn").arg(g))->isChecked());
    }
    QCOMPARE(mf.findChild<QPushButton *>(QStringLiteral("menu6_btn"))->text(), QStringLiteral("其它操作"));
}

void MainFormTest::startUpThenLogin()
{
    // No operator in the session, as at a real start.
    session() = SessionContext();
    execSql(QStringLiteral("update jxc_skin set skin_name='Office2007Blue'"));
    // Tip and alarm are off, so the start timer's tick opens no window and the test needs no
    // closer.
    execSql(QStringLiteral("update jxc_xtcs set cs_mryt=0,cs_tx=0"));
    storeOperatorPassword(QStringLiteral("admin"), QStringLiteral("pw"));
    TF_MainForm mf;
    int terminated = 0;
    mf.setTerminateHandler([&] { ++terminated; });
    QCOMPARE(mf.findChild<QLabel *>(QStringLiteral("RzStatusPane_Rj"))->text(), QStringLiteral("禾衡软件"));
    QCOMPARE(mf.findChild<QLabel *>(QStringLiteral("RzStatusPane_Btns"))->text(), QStringLiteral("按F2键锁定屏幕"));
    // The start timer stays idle until a login succeeds.
    QVERIFY(!mf.startTimer()->isActive());

    ModalDriver driver(QStringLiteral("TF_Login"), [&](QWidget *w) {
        // The main window must stay hidden for as long as the login dialog is open.
        QVERIFY(!mf.isVisible()); // nothing of the main window before the login
        w->findChild<QLineEdit *>(QStringLiteral("tpwd"))->setText(QStringLiteral("pw"));
        w->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    });
    mf.startUp();
    QVERIFY(driver.ran());
    QCOMPARE(appliedSkin(), QStringLiteral("Office2007Blue"));
    QCOMPARE(terminated, 0);
    QVERIFY(mf.isVisible());
    QVERIFY(mf.windowState() & Qt::WindowMaximized);
    QCOMPARE(mf.findChild<QLabel *>(QStringLiteral("RzStatusPane_Admin"))->text(), QStringLiteral("操作员：admin"));
    QCOMPARE(mf.findChild<QLabel *>(QStringLiteral("RzStatusPane_Rj"))->text(), QStringLiteral("当前帐套:默认帐套"));
    QCOMPARE(mf.windowTitle(), QStringLiteral("禾衡通用进销存管理系统[禾衡软件]2013R1"));
    QCOMPARE(mf.findChild<QLabel *>(QStringLiteral("RzStatusPane_Help"))->text(),
             QStringLiteral("按F1键查看帮助文档  ") + homePageUrl() + QStringLiteral("        专注完美 近乎苛求"));
    // The clock pane reads like "yyyy-MM-dd HH:mm:ss".
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                .match(mf.findChild<QLabel *>(QStringLiteral("RzClockStatus"))->text())
                .hasMatch());
    // The timer is armed with 200 ms on activation and may already have fired and stopped by now.
    // Only its interval is certain.
    QVERIFY(mf.startTimer()->isActive() || mf.startTimer()->interval() == 200);
    QCOMPARE(mf.startTimer()->interval(), 200);
    // session parameters were loaded on activation
    QCOMPARE(session().cs_mryt, QStringLiteral("False"));
    QCOMPARE(session().companyShortName, QStringLiteral("禾衡软件"));
    QCOMPARE(logCount(QStringLiteral("登录系统")), 1);
    // The single tick stops the timer again. QTRY waits for that.
    QTRY_VERIFY(!mf.startTimer()->isActive());
    QCOMPARE(m_msg.messages, QStringList{});
}

// A new installation: "admin" has no password. The login asks for one before the main
// window opens.
void MainFormTest::firstStartAsksTheAdministratorForAPassword()
{
    session() = SessionContext();
    execSql(QStringLiteral("update jxc_xtcs set cs_mryt=0,cs_tx=0"));
    TF_MainForm mf;
    int terminated = 0;
    mf.setTerminateHandler([&] { ++terminated; });
    // Both drivers are set up before startUp because both dialogs open inside it: first the login,
    // then the password change.
    ModalDriver pwd(QStringLiteral("TF_PwdModi"), [&](QWidget *w) {
        QVERIFY(!mf.isVisible());
        w->findChild<QLineEdit *>(QStringLiteral("tnewpwd"))->setText(QStringLiteral("first1"));
        w->findChild<QLineEdit *>(QStringLiteral("tnewpwd2"))->setText(QStringLiteral("first1"));
        w->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    });
    ModalDriver login(QStringLiteral("TF_Login"), [](QWidget *w) {
        // The new admin has no stored password, so an empty entry is accepted at login. It then
        // leads to TF_PwdModi.
        w->findChild<QPushButton *>(QStringLiteral("btnOK"))->click(); // the empty password
    });
    mf.startUp();
    QVERIFY(login.ran());
    QVERIFY(pwd.ran());
    QVERIFY(!pwd.forcedClose());
    QCOMPARE(terminated, 0);
    QVERIFY(mf.isVisible());
    QCOMPARE(session().adminName, QStringLiteral("admin"));
    QCOMPARE(m_msg.messages, QStringList{QStringLiteral("密码修改成功！")});
    QVERIFY(checkOperatorPassword(QStringLiteral("admin"), QStringLiteral("first1")));
    // After the change, the empty password no longer passes.
    QVERIFY(!checkOperatorPassword(QStringLiteral("admin"), QString()));
}

void MainFormTest::cancelOfFirstLoginEndsTheProgram()
{
    session() = SessionContext();
    TF_MainForm mf;
    int terminated = 0;
    mf.setTerminateHandler([&] { ++terminated; });
    ModalDriver driver(QStringLiteral("TF_Login"), [](QWidget *w) {
        w->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    });
    mf.startUp();
    QVERIFY(driver.ran());
    // Cancelling the first login calls the terminate handler once and leaves the form hidden with
    // no operator.
    QCOMPARE(terminated, 1);
    QVERIFY(!mf.isVisible());
    QVERIFY(!mf.startTimer()->isActive());
    QCOMPARE(session().adminName, QString());
}

void MainFormTest::changeOfOperator()
{
    execSql(QStringLiteral("update jxc_xtcs set cs_mryt=0,cs_tx=0"));
    // A second operator in role 100009 with an empty password. It is entry 1 of the login's
    // operator list in the tests below.
    execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd,a_zreoje) values ('100002','李四','100009','',0)"));
    m_books->addAccountSet(QStringLiteral("100002"), QStringLiteral("分公司"));
    // The role is set apart from 100009, so a successful change must visibly replace it.
    session().roleSn = QStringLiteral("100001");
    TF_MainForm mf;
    int terminated = 0;
    mf.setTerminateHandler([&] { ++terminated; });
    mf.show();

    // Cancel: same operator, same set, same open database.
    ModalDriver cancel(QStringLiteral("TF_Login"), [](QWidget *w) {
        // Choosing the second set and then cancelling must leave the open database unchanged.
        w->findChild<QComboBox *>(QStringLiteral("comZt"))->setCurrentIndex(1);
        w->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    });
    mf.findChild<QToolButton *>(QStringLiteral("btn_Login"))->click();
    QVERIFY(cancel.ran());
    QCOMPARE(terminated, 0);
    QVERIFY(mf.isVisible());
    QCOMPARE(session().opMode, QString());
    QCOMPARE(session().adminName, QStringLiteral("admin"));
    QCOMPARE(session().ztDbName, QStringLiteral("jxc.mdb"));
    QCOMPARE(QFileInfo(F_DataModule->ADOConn.path()).fileName(), QStringLiteral("jxc.mdb"));
    // A cancelled change does not rearm the start timer.
    QVERIFY(!mf.startTimer()->isActive());

    // Success as another operator: the status bar names them.
    ModalDriver change(QStringLiteral("TF_Login"), [](QWidget *w) {
        QCOMPARE(session().opMode, QStringLiteral("hb"));
        w->findChild<QComboBox *>(QStringLiteral("comAdmin"))->setCurrentIndex(1);
        w->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    });
    mf.findChild<QToolButton *>(QStringLiteral("btn_Login"))->click();
    QVERIFY(change.ran());
    QCOMPARE(session().adminName, QStringLiteral("李四"));
    QCOMPARE(session().roleSn, QStringLiteral("100009"));
    QCOMPARE(session().opMode, QString());
    QCOMPARE(mf.findChild<QLabel *>(QStringLiteral("RzStatusPane_Admin"))->text(), QStringLiteral("操作员：李四"));
    // A successful change rearms the start timer as at start-up.
    QCOMPARE(mf.startTimer()->interval(), 200);
    QCOMPARE(terminated, 0);

    // 李四 renames himself in the operators window: once it closes the status bar names him anew.
    QVERIFY(bool(admin::modifyOperator(QStringLiteral("100002"),
                                       {QStringLiteral("李小四"), QStringLiteral("100009"), {}, {}, 0})));
    // The session takes the new name at once, but the status pane is refreshed only when the
    // operators window closes.
    QCOMPARE(session().adminName, QStringLiteral("李小四"));
    mf.openWindow(QStringLiteral("TF_Admin"));
    // TF_Admin is a business name, so the runner only notes it and openWindow returns straight
    // away. The label must already show the new name.
    QCOMPARE(m_windowsShown, QStringList{QStringLiteral("TF_Admin")});
    QCOMPARE(mf.findChild<QLabel *>(QStringLiteral("RzStatusPane_Admin"))->text(), QStringLiteral("操作员：李小四"));
}

void MainFormTest::startTimerShowsTipAndAlarm_data()
{
    QTest::addColumn<int>("mryt");
    QTest::addColumn<int>("tx");
    QTest::addColumn<bool>("alarmBuilt");
    QTest::addColumn<QStringList>("shown");
    // mryt is the tip switch and tx the alarm switch. shown is the order in which their windows
    // must appear.
    QTest::newRow("both off") << 0 << 0 << true << QStringList{};
    QTest::newRow("tip only") << 1 << 0 << true << QStringList{"TF_Mryt"};
    QTest::newRow("alarm only") << 0 << 1 << true << QStringList{"TF_Kcbj"};
    QTest::newRow("tip then alarm") << 1 << 1 << true << QStringList{"TF_Mryt", "TF_Kcbj"};
    // With no TF_Kcbj factory the alarm is skipped silently. No message is expected.
    QTest::newRow("alarm window not in this build") << 1 << 1 << false << QStringList{"TF_Mryt"};
}

void MainFormTest::startTimerShowsTipAndAlarm()
{
    QFETCH(int, mryt);
    QFETCH(int, tx);
    QFETCH(bool, alarmBuilt);
    QFETCH(QStringList, shown);
    execSql(QStringLiteral("update jxc_xtcs set cs_mryt=?,cs_tx=?"), {mryt, tx});
    TF_MainForm mf;
    if (alarmBuilt)
        mf.windows().setFactory(QStringLiteral("TF_Kcbj"),
                                [](QWidget *p) { return new StandIn(QStringLiteral("TF_Kcbj"), p); });
    // Activation loads cs_mryt and cs_tx into the session, which the tick then reads.
    mf.formActivate();
    QStringList seen;
    auto closer = std::make_unique<QTimer>();
    // Every 20 ms, whichever modal dialog is active is recorded by name and rejected. This lets
    // the tick move on to its next window.
    QObject::connect(closer.get(), &QTimer::timeout, [&] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            seen << d->objectName();
            d->done(QDialog::Rejected);
        }
    });
    closer->start(20);
    // Connected after the form's own handler: it runs once every window the tick opened
    // (each shown modally) is closed again.
    bool tickDone = false;
    // The connection with context &mf is made after the form's own. Because the form's handler
    // shows its windows modally, tickDone turns true only after every one of them was closed.
    QObject::connect(mf.startTimer(), &QTimer::timeout, &mf, [&] { tickDone = true; });
    // An interval of 0 ticks at once instead of after the default 200 ms.
    mf.startTimer()->start(0);
    test::waitFor([&] { return tickDone; });
    QCOMPARE(seen, shown);
    QVERIFY(!mf.startTimer()->isActive());
    QCOMPARE(m_msg.messages, QStringList{});
}

void MainFormTest::activationArmsTheBackupTimer_data()
{
    QTest::addColumn<bool>("autoOn");
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("interval");
    // The interval is hours × 3,600,000 ms: 2 hours gives 7,200,000. -1 marks a timer that must
    // stay inactive.
    QTest::newRow("2 hours") << true << 2 << 7200000;
    QTest::newRow("0 hours never fires") << true << 0 << -1;
    QTest::newRow("off") << false << 5 << -1;
}

void MainFormTest::activationArmsTheBackupTimer()
{
    QFETCH(bool, autoOn);
    QFETCH(int, hours);
    QFETCH(int, interval);
    setBackup(backupDir(), autoOn, hours, false);
    TF_MainForm mf;
    mf.formActivate();
    // back_auto 1 reaches the session as "1" and 0 as "False".
    QCOMPARE(session().backAuto, autoOn ? QStringLiteral("1") : QStringLiteral("False"));
    QCOMPARE(mf.backupTimer()->isActive(), interval > 0);
    if (interval > 0)
        QCOMPARE(mf.backupTimer()->interval(), interval);
    // Switched off, or set to 0 hours, later in the run: the timer stops.
    setBackup(backupDir(), false, hours, false);
    mf.formActivate();
    QVERIFY(!mf.backupTimer()->isActive());
    setBackup(backupDir(), true, 3, false);
    mf.formActivate();
    QVERIFY(mf.backupTimer()->isActive());
    QCOMPARE(mf.backupTimer()->interval(), 10800000);
    setBackup(backupDir(), true, 0, false);
    mf.formActivate();
    QVERIFY(!mf.backupTimer()->isActive());
}

// After a change of operator into another set, the timer takes that set's settings and the
// backups copy that set under its name.
void MainFormTest::backupTimerFollowsTheSetInUse()
{
    execSql(QStringLiteral("update jxc_xtcs set cs_mryt=0,cs_tx=0"));
    execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd,a_zreoje) values ('100002','李四','100009','',0)"));
    const QString dir = backupDir();
    setBackup(dir, false, 0, false);
    m_books->addAccountSet(QStringLiteral("100002"), QStringLiteral("分公司"));
    // This row is written to the default set, the database open at this point.
    setBackup(dir, true, 2, false); // only the default set backs up by itself
    TF_MainForm mf;
    mf.setTerminateHandler([] {});
    mf.formActivate();
    QCOMPARE(mf.backupTimer()->interval(), 7200000);

    // Combo index 0 is the default set and 1 the added one. Operator index 1 is 100002.
    // changeOperator is called directly instead of through btn_Login.
    const auto changeTo = [&](int set) {
        ModalDriver change(QStringLiteral("TF_Login"), [set](QWidget *w) {
            w->findChild<QComboBox *>(QStringLiteral("comZt"))->setCurrentIndex(set);
            w->findChild<QComboBox *>(QStringLiteral("comAdmin"))->setCurrentIndex(1);
            w->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        });
        mf.changeOperator();
        QVERIFY(change.ran());
    };
    changeTo(1);
    QCOMPARE(session().ztName, QStringLiteral("分公司"));
    // The added set has no automatic backup, so the timer stops after the change.
    QVERIFY(!mf.backupTimer()->isActive());

    // These statements now reach the added set's database, the one in use after the change.
    execSql(QStringLiteral("update jxc_backup set back_auto=1,back_sj=5"));
    execSql(QStringLiteral("insert into jxc_dw (dw_sn,dw_name) values ('100077','分公司的单位')"));
    mf.formActivate();
    // 5 hours × 3,600,000 = 18,000,000 ms.
    QCOMPARE(mf.backupTimer()->interval(), 18000000);
    const BackupResult made = backupDatabaseAt(QDateTime(QDate(2024, 6, 1), QTime(8, 0, 0)));
    // The name is the set name plus the stamp as yy_MM_dd_HH_mm_ss: 2024-06-01 08:00:00 gives
    // "分公司24_06_01_08_00_00.DAT".
    QCOMPARE(made.target, dir + QStringLiteral("/分公司24_06_01_08_00_00.DAT"));
    Database copy;
    copy.open(made.target, m_books->settings.databasePassword);
    // The row inserted after the change is in the copy, so the backup copied the set in use.
    QCOMPARE(copy.query(QStringLiteral("select count(*) from jxc_dw where dw_name='分公司的单位'")).cellText(0, 0),
             QStringLiteral("1"));

    changeTo(0);
    QCOMPARE(session().ztName, QStringLiteral("默认帐套"));
    // Changing back rereads the default set's 2-hour setting.
    QCOMPARE(mf.backupTimer()->interval(), 7200000);
}

void MainFormTest::keysOfTheMainWindow()
{
    session().roleSn = QStringLiteral("100001");
    storeOperatorPassword(QStringLiteral("admin"), QStringLiteral("pw"));
    TF_MainForm mf;
    int terminated = 0;
    mf.setTerminateHandler([&] { ++terminated; });
    mf.show();
    // Key clicks reach the form's handlers only once it is the active window.
    mf.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&mf));

    // F1: the help file beside the program, in the system browser.
    QTest::keyClick(&mf, Qt::Key_F1);
    // F1 opens exactly one URL, a local file named readme.htm that exists.
    QCOMPARE(m_opened.size(), 1);
    QVERIFY(m_opened[0].isLocalFile());
    QCOMPARE(QFileInfo(m_opened[0].toLocalFile()).fileName(), QStringLiteral("readme.htm"));
    QVERIFY(QFileInfo::exists(m_opened[0].toLocalFile()));
    {
        // It tells what the program does: the administrator's first password is asked for
        // at the login, not left to be set afterwards.
        QFile help(m_opened[0].toLocalFile());
        QVERIFY(help.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(help.readAll());
        QVERIFY(text.contains(QStringLiteral("登录时系统会先请您为 admin 设置密码")));
        QVERIFY(!text.contains(QStringLiteral("请登录后立即")));
    }

    // F2: the lock screen, which only the password opens.
    ModalDriver lock(QStringLiteral("TF_Xtsd"), [this, &mf](QWidget *w) {
        // While the lock is up the central widget is hidden.
        QVERIFY(!mf.centralWidget()->isVisible()); // nothing readable behind the lock
        auto *pwd = w->findChild<QLineEdit *>(QStringLiteral("tpwd"));
        pwd->setText(QStringLiteral("nope"));
        // F5 submits the lock. A wrong password shows the error and keeps the lock open. The right
        // one then closes it.
        QTest::keyClick(w, Qt::Key_F5);
        QCOMPARE(m_msg.last(), QStringLiteral("用户密码错误，请重新输入！"));
        QVERIFY(w->isVisible());
        pwd->setText(QStringLiteral("pw"));
        QTest::keyClick(w, Qt::Key_F5);
    });
    QTest::keyClick(&mf, Qt::Key_F2);
    QVERIFY(lock.ran());
    QVERIFY(!lock.forcedClose());
    QVERIFY(mf.centralWidget()->isVisible());
    QCOMPARE(session().adminName, QStringLiteral("admin")); // the lock does not end the session

    // Keys reach the main window before its controls.
    mf.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&mf));
    auto *b = mf.findChild<QToolButton *>(QStringLiteral("btn_Menu1_Btn1"));
    b->setFocus();
    m_opened.clear();
    // F1 sent to a focused child button must still open the help, showing that the form sees the
    // key first.
    QTest::keyClick(b, Qt::Key_F1);
    QCOMPARE(m_opened.size(), 1);

    // Esc: the exit question.
    clearSeen();
    // One queued answer of No to the exit question keeps the program running.
    m_msg.answers = {MsgAnswer::No};
    QTest::keyClick(&mf, Qt::Key_Escape);
    QCOMPARE(m_msg.messages, QStringList{QStringLiteral("是否要退出系统？")});
    QVERIFY(mf.isVisible());
    QCOMPARE(terminated, 0);
}

void MainFormTest::topBarButtons()
{
    TF_MainForm mf;
    const struct {
        const char *button, *window;
    } cases[] = {{"btn_Bqjl", "TF_Bqjl"}, {"btn_ModiPwd", "TF_PwdModi"}, {"btn_Rjbz", "TF_Rjbz"}};
    for (const auto &c : cases) {
        ModalDriver driver(QLatin1String(c.window), [](QWidget *w) { static_cast<QDialog *>(w)->done(0); });
        mf.findChild<QToolButton *>(QLatin1String(c.button))->click();
        QVERIFY2(driver.ran(), c.button);
    }
    QCOMPARE(m_msg.messages, QStringList{});
    // the help pane opens the home page
    QTest::mouseClick(mf.findChild<QLabel *>(QStringLiteral("RzStatusPane_Help")), Qt::LeftButton);
    // A click on the help pane opens exactly the home page URL.
    QCOMPARE(m_opened, QList<QUrl>{QUrl(homePageUrl())});
}

void MainFormTest::exitQuestion()
{
    TF_MainForm mf;
    int terminated = 0;
    mf.setTerminateHandler([&] { ++terminated; });
    mf.show();

    m_msg.answers = {MsgAnswer::No};
    // Answering No makes close() return false. No exit is logged and terminate is not called.
    QVERIFY(!mf.close());
    QVERIFY(mf.isVisible());
    QCOMPARE(m_msg.messages, QStringList{QStringLiteral("是否要退出系统？")});
    QCOMPARE(logCount(QStringLiteral("退出系统")), 0);
    QCOMPARE(terminated, 0);

    m_msg.answers = {MsgAnswer::Yes};
    mf.findChild<QToolButton *>(QStringLiteral("btn_Tcxt"))->click();
    // The second exit question was asked. Answering Yes logs the exit under the current operator,
    // calls terminate once and hides the form.
    QCOMPARE(m_msg.messages.size(), 2);
    QCOMPARE(logCount(QStringLiteral("退出系统")), 1);
    QCOMPARE(getSqlValue(QStringLiteral("select a_name from jxc_log where log_note='退出系统'")), QStringLiteral("admin"));
    QCOMPARE(terminated, 1);
    QVERIFY(!mf.isVisible());
}

void MainFormTest::backupOnExitComesAfterTheLog()
{
    const QString dir = backupDir();
    // Exit backup on, automatic backup off.
    setBackup(dir, false, 0, true);
    TF_MainForm mf;
    mf.setTerminateHandler([] {});
    mf.formActivate();
    // back_exit 1 reaches the session as "1" on activation.
    QCOMPARE(session().backExit, QStringLiteral("1"));
    m_msg.answers = {MsgAnswer::Yes};
    mf.close();
    const QStringList files = datFiles(dir);
    QCOMPARE(files.size(), 1);
    // The copy already holds the exit entry: the log came first.
    Database copy;
    copy.open(dir + u'/' + files[0], m_books->settings.databasePassword);
    // The copy already holds the exit entry, so the exit is logged before the exit backup is
    // taken.
    QCOMPARE(copy.query(QStringLiteral("select count(*) as n from jxc_log where log_note='退出系统'")).cellText(0, 0),
             QStringLiteral("1"));
}

void MainFormTest::backupFileNameAndContent()
{
    const QString dir = backupDir();
    setBackup(dir, false, 0, false); // a folder without the trailing separator
    const QDateTime stamp(QDate(2024, 5, 21), QTime(17, 3, 9));
    // 2024-05-21 17:03:09 becomes "24_05_21_17_03_09". A '/' in the set name becomes '_'.
    QCOMPARE(backupFileName(QStringLiteral("默认帐套"), stamp), QStringLiteral("默认帐套24_05_21_17_03_09.DAT"));
    QCOMPARE(backupFileName(QStringLiteral("a/b"), stamp), QStringLiteral("a_b24_05_21_17_03_09.DAT"));

    // A row written just before the backup is in the copy (the WAL is folded in first).
    execSql(QStringLiteral("insert into jxc_dw (dw_sn,dw_name) values ('100099','刚刚写入')"));
    const QString target = backupDatabaseAt(stamp).target;
    // The folder has no trailing separator, and a '/' is added between folder and file name.
    QCOMPARE(target, dir + QStringLiteral("/默认帐套24_05_21_17_03_09.DAT"));
    QCOMPARE(datFiles(dir), QStringList{QStringLiteral("默认帐套24_05_21_17_03_09.DAT")});
    Database copy;
    copy.open(target, m_books->settings.databasePassword);
    QCOMPARE(copy.query(QStringLiteral("select dw_name from jxc_dw where dw_sn='100099'")).cellText(0, 0),
             QStringLiteral("刚刚写入"));
    // No temporary .part file is left beside the finished copy.
    QVERIFY(!QFileInfo::exists(target + QStringLiteral(".part")));
}

void MainFormTest::twoBackupsInOneSecondGiveOneFile()
{
    const QString dir = backupDir();
    // This time the folder is given with a trailing '/'.
    setBackup(dir + u'/', false, 0, false);
    // Same stamp: the second copy replaces the first, with the newer content.
    const QDateTime stamp = QDateTime::currentDateTime();
    const QString a = backupDatabaseAt(stamp).target;
    execSql(QStringLiteral("insert into jxc_dw (dw_sn,dw_name) values ('100098','第二次')"));
    const QString b = backupDatabaseAt(stamp).target;
    // Equal stamps give equal names. The second copy replaces the first and holds the row inserted
    // in between.
    QCOMPARE(a, b);
    QCOMPARE(datFiles(dir).size(), 1);
    {
        Database copy;
        copy.open(b, m_books->settings.databasePassword);
        QCOMPARE(copy.query(QStringLiteral("select count(*) from jxc_dw where dw_sn='100098'")).cellText(0, 0),
                 QStringLiteral("1"));
    }
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);

    // And with the clock: two backups that fall in one second leave one file.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        const QString x = backupDatabase().target;
        const QString y = backupDatabase().target;
        if (QDateTime::currentSecsSinceEpoch() != before) {
            QDir(dir).removeRecursively();
            QDir().mkpath(dir);
            continue;
        }
        QCOMPARE(x, y);
        QCOMPARE(datFiles(dir).size(), 1);
        return;
    }
    QFAIL("two backups never fell in one second");
}

void MainFormTest::backupWithoutFolderDoesNothing()
{
    // No folder set: no backup is due, and none is missed.
    BackupResult r = backupDatabase(); // no jxc_backup row
    // With no jxc_backup row there is nothing to do: neither made() nor failed().
    QVERIFY(!r.made() && !r.failed());
    setBackup(QString(), true, 1, true);
    // An empty folder counts as no folder, even with automatic and exit backup on.
    r = backupDatabase();
    QVERIFY(!r.made() && !r.failed());
    // A folder set but missing: the backup failed, and says so.
    const QString missing = m_books->dir.path() + QStringLiteral("/missing/folder");
    setBackup(missing, true, 1, true);
    r = backupDatabase();
    QVERIFY(!r.made());
    // A set but missing folder fails, and the error names it with native separators.
    // backupDatabase itself shows no message; its callers do.
    QCOMPARE(r.error, QStringLiteral("备份文件夹“%1”不存在。").arg(QDir::toNativeSeparators(missing)));
    QCOMPARE(m_msg.messages, QStringList{});
}

// A backup on exit that fails is shown with the choice to exit anyway.
void MainFormTest::failedBackupOnExitAsksWhetherToExitAnyway()
{
    const QString missing = m_books->dir.path() + QStringLiteral("/gone");
    setBackup(missing, false, 0, true);
    TF_MainForm mf;
    int terminated = 0;
    mf.setTerminateHandler([&] { ++terminated; });
    mf.formActivate();
    const QString question = QStringLiteral("退出时自动备份失败：备份文件夹“%1”不存在。\r\n\r\n仍要退出系统吗？")
                                 .arg(QDir::toNativeSeparators(missing));

    // Yes to the exit question, then No to exiting despite the failed backup, so the form stays
    // open.
    m_msg.answers = {MsgAnswer::Yes, MsgAnswer::No};
    QVERIFY(!mf.close());
    QCOMPARE(m_msg.messages, (QStringList{QStringLiteral("是否要退出系统？"), question}));
    QVERIFY(mf.isVisible());
    QCOMPARE(terminated, 0);

    // The folder is back: the next exit makes its backup without asking.
    QDir().mkpath(missing);
    m_msg.messages.clear();
    m_msg.answers = {MsgAnswer::Yes};
    QVERIFY(mf.close());
    QCOMPARE(m_msg.messages, QStringList{QStringLiteral("是否要退出系统？")});
    QCOMPARE(datFiles(missing).size(), 1);
    QCOMPARE(terminated, 1);
}

void MainFormTest::failedAutomaticBackupIsShown()
{
    const QString missing = m_books->dir.path() + QStringLiteral("/gone");
    setBackup(missing, true, 1, false);
    TF_MainForm mf;
    mf.formActivate();
    QVERIFY(mf.backupTimer()->isActive());
    // Emitting timeout directly runs the form's backup handler without waiting an hour. Its
    // failure is shown with the folder named.
    QVERIFY(QMetaObject::invokeMethod(mf.backupTimer(), "timeout")); // the hour is up
    QCOMPARE(m_msg.messages, QStringList{QStringLiteral("自动备份失败：备份文件夹“%1”不存在。")
                                             .arg(QDir::toNativeSeparators(missing))});
}

// A copy is checked before it counts: it must open with the database password and pass a
// quick check. A copy that does not is removed, and an earlier file of that name stays.
void MainFormTest::aBackupCountsOnlyOnceItOpens()
{
    const QString dir = backupDir();
    const QString key = m_books->settings.databasePassword;
    setBackup(dir, false, 0, false);
    const QString good = backupDatabaseAt(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))).target;
    QVERIFY(!good.isEmpty());
    // An empty string from checkBackupCopy means the copy opened with the key and passed the
    // check.
    QCOMPARE(checkBackupCopy(good, key), QString());
    // No .part-wal file remains beside the good copy.
    QVERIFY(!QFileInfo::exists(good + QStringLiteral(".part-wal")));

    // The right file with the wrong key is rejected.
    QVERIFY(!checkBackupCopy(good, QStringLiteral("another key")).isEmpty());
    QFile whole(good);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    const struct {
        const char *name;
        QByteArray content;
    } bad[] = {{"text.DAT", QByteArray("no database")},
               {"half.DAT", bytes.left(bytes.size() / 2)},
               {"empty.DAT", QByteArray()}};
    for (const auto &b : bad) {
        const QString path = dir + u'/' + QLatin1String(b.name);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(b.content);
        f.close();
        QVERIFY2(!checkBackupCopy(path, key).isEmpty(), b.name);
    }
}

// QTEST_MAIN supplies main(), which runs the private slots in the order they are declared.
QTEST_MAIN(MainFormTest)
#include "mainform_test.moc"
