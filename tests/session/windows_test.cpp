// The login, password-change and lock windows, driven by their controls.
#include "common/session_context.h"
#include "db/datamodule.h"
#include "session/operator_auth.h"
#include "session/password.h"
#include "session/tf_login.h"
#include "session/tf_pwdmodi.h"
#include "session/tf_xtsd.h"
#include "test_books.h"
#include "ui/message_service.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace jxc;
using jxc::test::ModalDriver;
using jxc::test::TestBooks;

// QtTest driver for the login, password-change and lock windows. init gives each slot its own
// TestBooks, a recording message service and an empty session. Each window runs modally, and a
// ModalDriver acts on it from inside its exec loop.
class SessionWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once for the whole binary, so every hash made by these tests is cheap.
    void initTestCase() { setHashStrength(HashStrength::Minimum); }
    // The books come first so the data module exists. Message boxes then go to the recorder, and
    // the session is reset so no login from an earlier slot carries over.
    void init()
    {
        m_books = std::make_unique<TestBooks>();
        // A new recorder is assigned into the same member, so the address handed to setInstance
        // stays the one in use.
        m_msg = RecordingMessageService();
        MessageService::setInstance(&m_msg);
        session() = SessionContext();
    }
    // Undoes init: the recorder is unhooked, then the temporary books and their data module are
    // destroyed.
    void cleanup()
    {
        MessageService::setInstance(nullptr);
        m_books.reset();
    }

    void loginListsSetsAndOperators();
    void wrongPasswordStaysThenRightPasswordLogsIn();
    void loginKeys();
    void loginInAnotherSetOpensThatSet();
    void loginNeedsTheChosenSetOpen();
    void firstLoginOfAnAdministratorWithoutPassword();
    void cancelOfFirstLoginEndsTheProgram();
    void cancelOfChangeOfOperatorKeepsTheSession();
    void passwordChangeWindow();
    void newPasswordBoxesTakeEveryPrintableCharacter();
    void lockScreenOnlyOpensWithThePassword();

private:
    // File name of the database the data module has open, which tells which account set is
    // connected.
    static QString openDb() { return QFileInfo(F_DataModule->ADOConn.path()).fileName(); }
    // Counts log rows carrying a given note in the open database, used to check a login was logged
    // exactly once.
    static int logCount(const QString &note)
    {
        return getSqlValue(QStringLiteral("select count(*) from jxc_log where log_note=?"), {note}).toInt();
    }
    // Finds a named control of type T. A missing one stops the run with its name instead of
    // dereferencing null.
    template<class T>
    static T *child(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QLatin1String(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }

    std::unique_ptr<TestBooks> m_books;
    RecordingMessageService m_msg;
};

void SessionWindowsTest::loginListsSetsAndOperators()
{
    // Two sets are registered before the login is built. The second operator 李四 has an empty
    // password.
    m_books->addAccountSet(QStringLiteral("100002"), QStringLiteral("分公司"));
    storeOperatorPassword(QStringLiteral("admin"), QStringLiteral("pw"));
    execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd,a_zreoje) values ('100002','李四','100001','',0)"));

    // The title, stay-on-top flag, button texts, password echo and labels are checked before exec.
    TF_Login login;
    QCOMPARE(login.windowTitle(), QStringLiteral("禾衡通用进销存管理系统 ---- 操作员登录"));
    QVERIFY(login.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(child<QPushButton>(&login, "btnOK")->text(), QStringLiteral("确定(F5)"));
    QCOMPARE(child<QPushButton>(&login, "btnCancel")->text(), QStringLiteral("取消(Esc)"));
    QCOMPARE(child<QLineEdit>(&login, "tpwd")->echoMode(), QLineEdit::Password);
    // The labels have no object names, so each is found by its text.
    for (const char *label : {"帐套名称：", "用户名称：", "用户密码："}) {
        bool found = false;
        for (QLabel *l : login.findChildren<QLabel *>())
            found = found || l->text() == QString::fromUtf8(label);
        QVERIFY2(found, label);
    }

    // Inside exec: the default set comes first with its file name as item data and is selected.
    // Both operators are listed, and the right password logs in.
    ModalDriver driver(QStringLiteral("TF_Login"), [&](QWidget *w) {
        auto *zt = child<QComboBox>(w, "comZt");
        auto *admin = child<QComboBox>(w, "comAdmin");
        QCOMPARE(zt->count(), 2);
        QCOMPARE(zt->itemText(0), QStringLiteral("默认帐套"));
        QCOMPARE(zt->itemData(0).toString(), QStringLiteral("jxc.mdb"));
        QCOMPARE(zt->itemText(1), QStringLiteral("分公司"));
        QCOMPARE(zt->currentIndex(), 0);
        QCOMPARE(admin->count(), 2);
        QCOMPARE(admin->itemText(0), QStringLiteral("admin"));
        QCOMPARE(admin->itemText(1), QStringLiteral("李四"));
        child<QLineEdit>(w, "tpwd")->setText(QStringLiteral("pw"));
        child<QPushButton>(w, "btnOK")->click();
    });
    // An empty terminate handler means a cancel could not end the test program.
    login.setTerminateHandler([] {});
    login.exec();
    QVERIFY(driver.ran());
    QVERIFY(login.loginDone());
}

// A wrong password keeps the window open, clears the field and leaves the session empty. The right
// one, typed with blanks around, then logs in.
void SessionWindowsTest::wrongPasswordStaysThenRightPasswordLogsIn()
{
    storeOperatorPassword(QStringLiteral("admin"), QStringLiteral("right"));
    TF_Login login;
    int terminated = 0;
    login.setTerminateHandler([&] { ++terminated; });
    QSignalSpy loggedIn(&login, &TF_Login::loggedIn);

    ModalDriver driver(QStringLiteral("TF_Login"), [&](QWidget *w) {
        auto *pwd = child<QLineEdit>(w, "tpwd");
        pwd->setText(QStringLiteral("wrong"));
        child<QPushButton>(w, "btnOK")->click();
        QCOMPARE(m_msg.last(), QStringLiteral("用户密码不正确，请重新输入！"));
        QVERIFY(w->isVisible());
        QCOMPARE(pwd->text(), QString());
        QCOMPARE(session().adminName, QString());
        QCOMPARE(loggedIn.count(), 0);

        pwd->setText(QStringLiteral("  right "));
        child<QPushButton>(w, "btnOK")->click();
    });
    login.exec();
    QVERIFY(driver.ran());
    QCOMPARE(terminated, 0);
    QCOMPARE(loggedIn.count(), 1);
    // The only box shown is the one for the wrong password; a successful login shows none.
    QCOMPARE(m_msg.messages.size(), 1);
    QCOMPARE(session().adminName, QStringLiteral("admin"));
    QCOMPARE(session().roleSn, QStringLiteral("100001"));
    QCOMPARE(session().ztName, QStringLiteral("默认帐套"));
    QCOMPARE(session().ztDbName, QStringLiteral("jxc.mdb"));
    // One log row for the login, written under the operator's name.
    QCOMPARE(logCount(QStringLiteral("登录系统")), 1);
    QCOMPARE(getSqlValue(QStringLiteral("select a_name from jxc_log where log_note='登录系统'")), QStringLiteral("admin"));
}

void SessionWindowsTest::loginKeys()
{
    // Enter and F5 act as 确定, Esc as 取消.
    storeOperatorPassword(QStringLiteral("admin"), QStringLiteral("pw"));
    // Each key gets a new login window and an empty session, so each key proves on its own that it
    // logs in.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_F5}) {
        session() = SessionContext();
        TF_Login login;
        login.setTerminateHandler([] {});
        ModalDriver driver(QStringLiteral("TF_Login"), [&](QWidget *w) {
            child<QLineEdit>(w, "tpwd")->setText(QStringLiteral("pw"));
            QTest::keyClick(child<QLineEdit>(w, "tpwd"), key);
        });
        login.exec();
        QVERIFY(login.loginDone());
        QCOMPARE(session().adminName, QStringLiteral("admin"));
    }
    TF_Login login;
    int terminated = 0;
    login.setTerminateHandler([&] { ++terminated; });
    // Escape on a first login is a cancel: the terminate handler runs once and no login completes.
    ModalDriver driver(QStringLiteral("TF_Login"), [&](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    login.exec();
    QVERIFY(!login.loginDone());
    QCOMPARE(terminated, 1);
}

void SessionWindowsTest::loginInAnotherSetOpensThatSet()
{
    storeOperatorPassword(QStringLiteral("admin"), QStringLiteral("pw"));
    // The password is stored before the copy is made, so the copied set also opens with "pw".
    m_books->addAccountSet(QStringLiteral("100002"), QStringLiteral("分公司"));
    TF_Login login;
    login.setTerminateHandler([] {});
    ModalDriver driver(QStringLiteral("TF_Login"), [&](QWidget *w) {
        child<QComboBox>(w, "comZt")->setCurrentIndex(1);
        // Choosing the set reconnects at once, before OK is pressed.
        QCOMPARE(openDb(), QStringLiteral("jxc_100002.mdb"));
        child<QLineEdit>(w, "tpwd")->setText(QStringLiteral("pw"));
        child<QPushButton>(w, "btnOK")->click();
    });
    login.exec();
    QCOMPARE(session().ztName, QStringLiteral("分公司"));
    QCOMPARE(session().ztDbName, QStringLiteral("jxc_100002.mdb"));
    QCOMPARE(openDb(), QStringLiteral("jxc_100002.mdb"));
    // logCount reads the open database, now jxc_100002.mdb, so the login row was written there.
    QCOMPARE(logCount(QStringLiteral("登录系统")), 1);
}

// A set whose file cannot be opened is never logged in to: the login says why and stays,
// and the set open before, with the session naming it, is left as it was. First at the
// start, then at a change of operator.
void SessionWindowsTest::loginNeedsTheChosenSetOpen()
{
    storeOperatorPassword(QStringLiteral("admin"), QStringLiteral("pw"));
    m_books->addAccountSet(QStringLiteral("100003"), QStringLiteral("坏帐套"));
    // The file goes but its registration stays, so the list offers a set that cannot be opened.
    QVERIFY(QFile::remove(m_books->settings.dataFolder() + QStringLiteral("/jxc_100003.mdb")));
    const QString refused = QStringLiteral("帐套“坏帐套”无法打开，不能登录！");
    TF_Login login;
    int terminated = 0;
    login.setTerminateHandler([&] { ++terminated; });
    QSignalSpy loggedIn(&login, &TF_Login::loggedIn);

    // Expected count of loggedIn. The shared lambda reads it by reference; it is 0 on the first
    // pass and 1 on the change of operator.
    int logins = 0; // done so far
    const auto tryTheBrokenSet = [&](QWidget *w) {
        child<QComboBox>(w, "comZt")->setCurrentIndex(1);
        // Choosing the broken set shows the database error naming its file. The default set stays
        // open and the operator list is not rebuilt.
        QVERIFY(m_msg.last().contains(QStringLiteral("jxc_100003.mdb"))); // the database error box
        QCOMPARE(openDb(), QStringLiteral("jxc.mdb"));
        QCOMPARE(child<QComboBox>(w, "comAdmin")->currentText(), QStringLiteral("admin")); // the list stays
        child<QLineEdit>(w, "tpwd")->setText(QStringLiteral("pw"));
        child<QPushButton>(w, "btnOK")->click();
        QCOMPARE(m_msg.last(), refused);
        QVERIFY(w->isVisible());
        QCOMPARE(loggedIn.count(), logins);
        QCOMPARE(openDb(), QStringLiteral("jxc.mdb"));
    };
    // At the start no session exists yet. After the refusal, going back to the default set lets
    // the login complete.
    ModalDriver first(QStringLiteral("TF_Login"), [&](QWidget *w) {
        tryTheBrokenSet(w);
        QCOMPARE(session().ztDbName, QString());
        QCOMPARE(session().adminName, QString());
        child<QComboBox>(w, "comZt")->setCurrentIndex(0);
        child<QLineEdit>(w, "tpwd")->setText(QStringLiteral("pw"));
        child<QPushButton>(w, "btnOK")->click();
    });
    login.exec();
    QVERIFY(first.ran());
    // The login ended on its own, not through the driver's time limit.
    QVERIFY(!first.forcedClose());
    QCOMPARE(loggedIn.count(), 1);
    QCOMPARE(session().ztDbName, QStringLiteral("jxc.mdb"));
    logins = 1;

    // opMode "hb" marks a change of operator, where Cancel keeps the session instead of ending the
    // program. It is cleared after exec so later checks are not affected.
    session().opMode = QStringLiteral("hb");
    // Cleared so that m_msg.last() in tryTheBrokenSet reflects this pass only.
    m_msg.messages.clear();
    ModalDriver change(QStringLiteral("TF_Login"), [&](QWidget *w) {
        tryTheBrokenSet(w);
        QCOMPARE(session().ztName, QStringLiteral("默认帐套"));
        QCOMPARE(session().ztDbName, QStringLiteral("jxc.mdb"));
        child<QPushButton>(w, "btnCancel")->click();
    });
    login.exec();
    session().opMode.clear();
    QVERIFY(change.ran());
    QCOMPARE(loggedIn.count(), 1);
    QCOMPARE(terminated, 0);
    QCOMPARE(session().ztDbName, QStringLiteral("jxc.mdb"));
    QCOMPARE(openDb(), QStringLiteral("jxc.mdb"));
    // Still the single log row from the first login: no refused try and no cancel is logged.
    QCOMPARE(logCount(QStringLiteral("登录系统")), 1);
}

// The seeded administrator has no password: the login asks for one before it completes.
// Leaving that window leaves the login where it was; the password chosen is the one that
// opens the account from then on.
void SessionWindowsTest::firstLoginOfAnAdministratorWithoutPassword()
{
    TF_Login login;
    login.setTerminateHandler([] {});
    QSignalSpy loggedIn(&login, &TF_Login::loggedIn);
    int asked = 0;
    // Builds the callback for the first-password window. leave presses Escape at once. Otherwise
    // the same new password goes in both boxes, F5 is pressed, the message is checked, and the
    // window is escaped if it is still open.
    const auto choose = [&](const char *newPassword, const char *message, bool leave) {
        return [this, newPassword, message, leave, &asked](QWidget *dlg) {
            ++asked;
            QCOMPARE(child<QLabel>(dlg, "aname")->text(), QStringLiteral("admin"));
            QVERIFY(child<QLabel>(dlg, "lNote")->isVisible());
            QCOMPARE(child<QLabel>(dlg, "lNote")->text(), TF_PwdModi::kFirstPasswordNote);
            // The current-password box is hidden, since there is no current password to confirm.
            QVERIFY(!child<QLineEdit>(dlg, "tOldPwd")->isVisible());
            if (leave) {
                QTest::keyClick(dlg, Qt::Key_Escape);
                return;
            }
            child<QLineEdit>(dlg, "tnewpwd")->setText(QString::fromUtf8(newPassword));
            child<QLineEdit>(dlg, "tnewpwd2")->setText(QString::fromUtf8(newPassword));
            QTest::keyClick(dlg, Qt::Key_F5);
            QCOMPARE(m_msg.last(), QString::fromUtf8(message));
            if (dlg->isVisible())
                QTest::keyClick(dlg, Qt::Key_Escape);
        };
    };

    {
        // Two drivers run together. The login driver's click on OK opens TF_PwdModi, whose exec
        // runs inside that click, so the password driver's timer fires in the nested loop and the
        // click returns only after that window closes.
        ModalDriver pwd(QStringLiteral("TF_PwdModi"), choose("", "", true));
        ModalDriver driver(QStringLiteral("TF_Login"), [&](QWidget *w) {
            child<QPushButton>(w, "btnOK")->click(); // the empty password is right
            QCOMPARE(m_msg.last(), QStringLiteral("系统管理员必须先设置密码，才能登录系统！"));
            QVERIFY(w->isVisible());
            QCOMPARE(session().adminName, QString());
            QCOMPARE(loggedIn.count(), 0);
            // Closing the login ends exec; the empty terminate handler keeps the program running.
            w->close();
        });
        login.exec();
        QVERIFY(pwd.ran());
    }
    {
        ModalDriver pwd(QStringLiteral("TF_PwdModi"), choose("a\tb", "新密码中不能含有控制字符，不能修改密码！", false));
        ModalDriver driver(QStringLiteral("TF_Login"), [&](QWidget *w) {
            child<QPushButton>(w, "btnOK")->click();
            QCOMPARE(loggedIn.count(), 0);
            w->close();
        });
        login.exec();
        QVERIFY(pwd.ran());
        // The refused character left a_pwd empty.
        QVERIFY2(checkOperatorPassword(QStringLiteral("admin"), QString()), "nothing stored");
    }
    {
        ModalDriver pwd(QStringLiteral("TF_PwdModi"), choose("new1", "密码修改成功！", false));
        // This time the login completes after the password is set, so the driver only clicks OK.
        ModalDriver driver(QStringLiteral("TF_Login"), [&](QWidget *w) { child<QPushButton>(w, "btnOK")->click(); });
        login.exec();
        QVERIFY(pwd.ran());
        QVERIFY(!driver.forcedClose());
    }
    // One first-password window per round, three rounds.
    QCOMPARE(asked, 3);
    QVERIFY(login.loginDone());
    QCOMPARE(loggedIn.count(), 1);
    QCOMPARE(session().adminName, QStringLiteral("admin"));
    QVERIFY(checkOperatorPassword(QStringLiteral("admin"), QStringLiteral("new1")));
    QVERIFY(!checkOperatorPassword(QStringLiteral("admin"), QString()));

    // With a password the login asks nothing more.
    session() = SessionContext();
    // The same login object runs again. With a password stored, no first-password window opens, so
    // asked stays 3.
    ModalDriver again(QStringLiteral("TF_Login"), [&](QWidget *w) {
        child<QLineEdit>(w, "tpwd")->setText(QStringLiteral("new1"));
        child<QPushButton>(w, "btnOK")->click();
    });
    login.exec();
    QCOMPARE(asked, 3);
    QCOMPARE(session().adminName, QStringLiteral("admin"));
}

// A cancel on a first login (opMode empty) calls the terminate handler. Nothing reaches the
// session or the log.
void SessionWindowsTest::cancelOfFirstLoginEndsTheProgram()
{
    TF_Login login;
    int terminated = 0;
    login.setTerminateHandler([&] { ++terminated; });
    ModalDriver driver(QStringLiteral("TF_Login"), [&](QWidget *w) { child<QPushButton>(w, "btnCancel")->click(); });
    login.exec();
    QVERIFY(driver.ran());
    QCOMPARE(terminated, 1);
    QVERIFY(!login.loginDone());
    QCOMPARE(session().adminName, QString());
    QCOMPARE(logCount(QStringLiteral("登录系统")), 0);

    // Closing the window any other way is a cancel too.
    ModalDriver closer(QStringLiteral("TF_Login"), [&](QWidget *w) { w->close(); });
    // Closing with w->close() counts as a cancel too, making two terminate calls.
    login.exec();
    QCOMPARE(terminated, 2);
}

void SessionWindowsTest::cancelOfChangeOfOperatorKeepsTheSession()
{
    storeOperatorPassword(QStringLiteral("admin"), QStringLiteral("pw"));
    m_books->addAccountSet(QStringLiteral("100002"), QStringLiteral("分公司"));
    TF_Login login;
    int terminated = 0;
    login.setTerminateHandler([&] { ++terminated; });

    // First login into the second set.
    ModalDriver first(QStringLiteral("TF_Login"), [&](QWidget *w) {
        child<QComboBox>(w, "comZt")->setCurrentIndex(1);
        child<QLineEdit>(w, "tpwd")->setText(QStringLiteral("pw"));
        child<QPushButton>(w, "btnOK")->click();
    });
    login.exec();
    QCOMPARE(session().ztDbName, QStringLiteral("jxc_100002.mdb"));
    // Marks the second set so the check after the cancel can show the session still works on that
    // same database.
    execSql(QStringLiteral("update jxc_company set c_jc='分公司简称'"));

    // Change of operator: the window reconnects to the first set of its list; cancel.
    session().opMode = QStringLiteral("hb");
    ModalDriver change(QStringLiteral("TF_Login"), [&](QWidget *w) {
        // While the change-of-operator window is open, it is connected to the first set of its
        // list.
        QCOMPARE(openDb(), QStringLiteral("jxc.mdb"));
        child<QPushButton>(w, "btnCancel")->click();
    });
    login.exec();
    session().opMode.clear();
    QVERIFY(change.ran());
    QCOMPARE(terminated, 0);
    QVERIFY(login.loginDone());
    QCOMPARE(session().adminName, QStringLiteral("admin"));
    QCOMPARE(session().ztName, QStringLiteral("分公司"));
    QCOMPARE(session().ztDbName, QStringLiteral("jxc_100002.mdb"));
    // The cancel reconnects to the session's own set and leaves the session fields as they were.
    QCOMPARE(openDb(), QStringLiteral("jxc_100002.mdb"));
    QCOMPARE(getSqlValue(QStringLiteral("select c_jc from jxc_company")), QStringLiteral("分公司简称"));

    // Esc during a change of operator is a cancel as well.
    session().opMode = QStringLiteral("hb");
    // Escape is handled like the Cancel button: no terminate call, and the session's set is
    // reopened.
    ModalDriver esc(QStringLiteral("TF_Login"), [&](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    login.exec();
    session().opMode.clear();
    QCOMPARE(terminated, 0);
    QCOMPARE(openDb(), QStringLiteral("jxc_100002.mdb"));
}

void SessionWindowsTest::passwordChangeWindow()
{
    // The window shows session().adminName in its "aname" label and changes that operator's
    // password.
    session().adminName = QStringLiteral("admin");
    storeOperatorPassword(QStringLiteral("admin"), QStringLiteral("old"));
    TF_PwdModi w;
    QCOMPARE(w.windowTitle(), QStringLiteral("修改密码"));
    QCOMPARE(child<QPushButton>(&w, "btnOK")->text(), QStringLiteral("修改(F5)"));
    QCOMPARE(child<QPushButton>(&w, "btnExit")->text(), QStringLiteral("退出(Esc)"));
    for (const char *name : {"tOldPwd", "tnewpwd", "tnewpwd2"})
        QCOMPARE(child<QLineEdit>(&w, name)->echoMode(), QLineEdit::Password);

    struct Step {
        const char *current, *newPassword, *confirmation, *message;
        bool closes;
    };
    // Each step is one exec of the same window. Only the last is accepted. The order shows
    // mismatch, empty, control character and wrong current password each being reported.
    const Step steps[] = {
        {"old", "new1", "new2", "新密码和验证密码不一致，不能修改密码！", false},
        {"old", " ", "", "新密码不能为空，不能修改密码！", false},
        {"old", "a\tb", "a\tb", "新密码中不能含有控制字符，不能修改密码！", false}, // pasted
        {"bad", "new1", "new1", "当前密码错误，不能修改密码！", false},
        {"old", "new1", "new1", "密码修改成功！", true},
    };
    for (const Step &s : steps) {
        m_msg.messages.clear();
        ModalDriver driver(QStringLiteral("TF_PwdModi"), [&](QWidget *dlg) {
            QCOMPARE(child<QLabel>(dlg, "aname")->text(), QStringLiteral("admin"));
            // Every exec starts with an empty current-password box even though the window object
            // is reused.
            QCOMPARE(child<QLineEdit>(dlg, "tOldPwd")->text(), QString());
            child<QLineEdit>(dlg, "tOldPwd")->setText(QString::fromUtf8(s.current));
            child<QLineEdit>(dlg, "tnewpwd")->setText(QString::fromUtf8(s.newPassword));
            child<QLineEdit>(dlg, "tnewpwd2")->setText(QString::fromUtf8(s.confirmation));
            QTest::keyClick(dlg, Qt::Key_F5);
            QCOMPARE(m_msg.last(), QString::fromUtf8(s.message));
            QCOMPARE(dlg->isVisible(), !s.closes);
            if (!s.closes)
                QTest::keyClick(dlg, Qt::Key_Escape);
        });
        const int result = w.exec();
        QVERIFY(driver.ran());
        // Escape gives Rejected; a successful change gives Accepted.
        QCOMPARE(result, s.closes ? int(QDialog::Accepted) : int(QDialog::Rejected));
        // Each exec shows exactly one message box.
        QCOMPARE(m_msg.messages.size(), 1);
    }
    QVERIFY(checkOperatorPassword(QStringLiteral("admin"), QStringLiteral("new1")));
    QVERIFY(!checkOperatorPassword(QStringLiteral("admin"), QStringLiteral("old")));
}

void SessionWindowsTest::newPasswordBoxesTakeEveryPrintableCharacter()
{
    session().adminName = QStringLiteral("admin");
    storeOperatorPassword(QStringLiteral("admin"), QStringLiteral("o.l-d"));
    TF_PwdModi w;
    const QString typed = QStringLiteral("a!\"#$%&'()*+,-./b?@^`~c9");
    ModalDriver driver(QStringLiteral("TF_PwdModi"), [&](QWidget *dlg) {
        // keyClicks types key by key, so every character has to get through the box as real input.
        QTest::keyClicks(child<QLineEdit>(dlg, "tOldPwd"), QStringLiteral("o.l-d"));
        for (const char *name : {"tnewpwd", "tnewpwd2"}) {
            auto *e = child<QLineEdit>(dlg, name);
            QTest::keyClicks(e, typed + u'x');
            // The trailing 'x' is typed and then erased, so Backspace must work in the boxes.
            QTest::keyClick(e, Qt::Key_Backspace); // editing keys work
            QCOMPARE(e->text(), typed);
        }
        QTest::keyClick(dlg, Qt::Key_F5);
    });
    QCOMPARE(w.exec(), int(QDialog::Accepted));
    QCOMPARE(m_msg.last(), QStringLiteral("密码修改成功！"));
    // The login and the lock screen take it as typed.
    QVERIFY(checkOperatorPassword(QStringLiteral("admin"), typed));
    // "abc9" is what would remain if the punctuation were stripped; it must not open the account.
    QVERIFY(!checkOperatorPassword(QStringLiteral("admin"), QStringLiteral("abc9")));
}

void SessionWindowsTest::lockScreenOnlyOpensWithThePassword()
{
    session().adminName = QStringLiteral("admin");
    storeOperatorPassword(QStringLiteral("admin"), QStringLiteral("key*1"));
    TF_Xtsd w;
    // The lock window is frameless, so it has no close button.
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(child<QPushButton>(&w, "btnOK")->text(), QStringLiteral("解    锁(F5)"));
    ModalDriver driver(QStringLiteral("TF_Xtsd"), [&](QWidget *dlg) {
        QCOMPARE(child<QLabel>(dlg, "lAdmin")->text(), QStringLiteral("admin"));
        auto *pwd = child<QLineEdit>(dlg, "tpwd");
        QCOMPARE(pwd->text(), QString());
        // No other way out.
        QTest::keyClick(dlg, Qt::Key_Escape);
        dlg->close();
        // Neither Escape nor close() dismisses it; only the password does.
        QVERIFY(dlg->isVisible());
        pwd->setText(QStringLiteral("key"));
        QTest::keyClick(dlg, Qt::Key_F5);
        QCOMPARE(m_msg.last(), QStringLiteral("用户密码错误，请重新输入！"));
        QVERIFY(dlg->isVisible());
        // A wrong password clears the field and shows one message.
        QCOMPARE(pwd->text(), QString());
        // Compared the way the login compares it: the blanks around do not count.
        pwd->setText(QStringLiteral(" key*1 "));
        QTest::keyClick(dlg, Qt::Key_F5);
    });
    QCOMPARE(w.exec(), int(QDialog::Accepted));
    QVERIFY(!driver.forcedClose());
    // The single message is the one for the wrong try; unlocking shows none.
    QCOMPARE(m_msg.messages.size(), 1);
}

// QTEST_MAIN creates the QApplication that the widgets and modal loops need.
QTEST_MAIN(SessionWindowsTest)
#include "windows_test.moc"
