/*
 * Login dialog where the user picks a set of books from the registry, picks one of its operators
 * and types the password. Each time the dialog is shown it reloads the set list and opens the
 * first set's books to fill the operators. Choosing another set switches the open books. OK checks
 * the operator with findOperator, may demand a first password, then fills the session and accepts.
 * Closing the dialog without marking the login done runs m_terminate, which by default exits the
 * application.
 */
#include "session/tf_login.h"

#include "common/services.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "db/schema_versions.h"
#include "db/sql_error.h"
#include "session/operator_auth.h"
#include "session/tf_pwdmodi.h"
#include "ui/message_service.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace jxc {

TF_Login::TF_Login(QWidget *parent)
    : QDialog(parent)
    , m_terminate([] { QCoreApplication::exit(0); })
{
    setObjectName(QStringLiteral("TF_Login"));
    setWindowTitle(QStringLiteral("禾衡通用进销存管理系统 ---- 操作员登录"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setModal(true);

    m_comZt = new QComboBox(this);
    m_comZt->setObjectName(QStringLiteral("comZt"));
    m_comAdmin = new QComboBox(this);
    m_comAdmin->setObjectName(QStringLiteral("comAdmin"));
    m_tpwd = new QLineEdit(this);
    m_tpwd->setObjectName(QStringLiteral("tpwd"));
    m_tpwd->setEchoMode(QLineEdit::Password);
    m_btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnCancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *b : {m_btnOK, m_btnCancel}) {
        // With auto-default off, Enter does not press a default button; keyPressEvent sends
        // Return, Enter and F5 to OK instead.
        b->setAutoDefault(false);
        b->setMinimumWidth(96);
    }

    auto *title = new QLabel(QStringLiteral("操作员登录"), this);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    title->setFont(f);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("帐套名称："), this), 0, 0);
    grid->addWidget(m_comZt, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("用户名称："), this), 1, 0);
    grid->addWidget(m_comAdmin, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("用户密码："), this), 2, 0);
    grid->addWidget(m_tpwd, 2, 1);
    grid->setColumnMinimumWidth(1, 220);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addSpacing(8);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(m_btnOK, &QPushButton::clicked, this, &TF_Login::btnOKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &TF_Login::btnCancelClick);
    // Reacts only once formActivate has finished filling the list (see m_loading).
    connect(m_comZt, &QComboBox::currentIndexChanged, this, &TF_Login::comZtChange);
}

void TF_Login::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Before the first login the main window is hidden: centre on the screen then.
    if ((!parentWidget() || !parentWidget()->isVisible()) && screen())
        move(screen()->availableGeometry().center() - rect().center());
    // Runs on every show, so the set list and the operators are read afresh each time the dialog
    // appears.
    formActivate();
}

void TF_Login::formActivate()
{
    // While this is "1", comZtChange ignores the index changes caused by clearing and refilling
    // the combo box; fillOperators is called once explicitly afterwards.
    m_loading = QStringLiteral("1");
    try {
        openZtConn();
        // A registry written by a newer program is refused; the catch below shows the message, and
        // the set list stays as it was.
        if (const QString newer = schema::newerRefusal(F_DataModule->ADOConnZT, schema::SetKind::Registry); !newer.isEmpty())
            throw SqlError(QStringLiteral("帐套登记: ") + newer);
        const ComboItems sets = fillZtComboBox(QStringLiteral("jxc_xtzt"), QStringLiteral("zt_name"),
                                               QStringLiteral("zt_sn"), QStringLiteral("zt_dbname"));
        // The registry connection is closed on both paths before the list is touched.
        closeZtConn();
        m_comZt->clear();
        for (const ComboItem &item : sets)
            m_comZt->addItem(item.text, item.value);
        // With no sets the index is -1, so fillOperators finds no database name and does nothing.
        m_comZt->setCurrentIndex(m_comZt->count() > 0 ? 0 : -1);
    } catch (const SqlError &e) {
        closeZtConn();
        showMsg(e.fullText(), this);
    }
    fillOperators();
    m_loading = QStringLiteral("0");
    // Cleared so that a later close without a fresh login is again treated as a failed login.
    m_loginDone.clear();
}

void TF_Login::comZtChange()
{
    if (m_loading != u"1")
        fillOperators();
}

QString TF_Login::openDbName() const
{
    // Only the file name of the open books is compared with the database names held in the list.
    return F_DataModule->ADOConn.isOpen() ? QFileInfo(F_DataModule->ADOConn.path()).fileName() : QString();
}

// Switches the books to another set; on failure the set that was open stays open (unless it
// is the refused one).
bool TF_Login::openBooks(const QString &dbName)
{
    const QString previous = openDbName();
    try {
        openDbConn(dbName);
        // Books newer than the program are not read on: nothing of them is written.
        if (const QString newer = schema::newerRefusal(F_DataModule->ADOConn, schema::SetKind::Books); !newer.isEmpty())
            throw SqlError(newer);
        return true;
    } catch (const SqlError &e) {
        // The failed or refused books are closed with their queries before the previous set is
        // reopened.
        F_DataModule->closeAllQueries(Conn::Books);
        F_DataModule->ADOConn.close();
        showMsg(e.fullText(), this);
        // Reopening is skipped when no set was open or when the previous set is the one just
        // refused; a failure while reopening is silent and leaves no books open.
        if (!previous.isEmpty() && previous != dbName) {
            try {
                openDbConn(previous);
            } catch (const SqlError &) {
            }
        }
        return false;
    }
}

void TF_Login::fillOperators()
{
    const QString dbName = m_comZt->currentData().toString();
    // When the set cannot be opened, the operator list keeps what it showed before.
    if (dbName.isEmpty() || !openBooks(dbName))
        return;
    try {
        const ComboItems admins = fillCxComboBox(QStringLiteral("jxc_admin"), QStringLiteral("a_name"), QString(),
                                                 QStringLiteral("0"), QStringLiteral("id"));
        m_comAdmin->clear();
        for (const ComboItem &item : admins)
            m_comAdmin->addItem(item.text);
        m_comAdmin->setCurrentIndex(m_comAdmin->count() > 0 ? 0 : -1);
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
    }
    m_tpwd->clear();
    m_tpwd->setFocus();
}

void TF_Login::btnOKClick()
{
    // The operator is checked in, and the session will write to, the set chosen in the list
    // only: when that set cannot be opened the login stays here and the set open before
    // (with the session naming it) is left as it was.
    const QString dbName = m_comZt->currentData().toString();
    // The books are reopened only when another set is open, so logging in on the set already open
    // needs no reconnection.
    if (dbName.isEmpty() || (openDbName() != dbName && !openBooks(dbName))) {
        showMsg(QStringLiteral("帐套“%1”无法打开，不能登录！").arg(m_comZt->currentText()), this);
        return;
    }
    std::optional<OperatorLogin> op;
    try {
        // With no operator listed, op stays empty and the login is refused as a wrong password.
        if (m_comAdmin->currentIndex() >= 0)
            op = findOperator(m_comAdmin->currentText(), m_tpwd->text());
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
        return;
    }
    if (!op) {
        showMsg(QStringLiteral("用户密码不正确，请重新输入！"), this);
        m_tpwd->clear();
        m_tpwd->setFocus();
        return;
    }
    // Even after a first password has been chosen, the dialog stays open and the operator logs in
    // again with it.
    if (!firstPasswordChosen(op->adminName)) {
        m_tpwd->clear();
        m_tpwd->setFocus();
        return;
    }
    // The callback learns of the books before the session fields change and before loggedIn is
    // emitted.
    if (m_booksReady)
        m_booksReady(dbName);
    SessionContext &s = session();
    s.adminName = op->adminName;
    s.roleSn = op->roleSn;
    s.ztDbName = dbName;
    s.ztName = m_comZt->currentText();
    emit loggedIn();
    // Set before writeLog and accept so that done() does not terminate; a failed log write still
    // completes the login.
    m_loginDone = QStringLiteral("1");
    try {
        writeLog(QStringLiteral("登录系统"));
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
    }
    accept();
}

// An administrator without a password chooses one before the login completes.
bool TF_Login::firstPasswordChosen(const QString &adminName)
{
    try {
        if (!needsFirstPassword(adminName))
            return true;
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
        return false;
    }
    // The password dialog is created once and reused for later first-password requests.
    if (!m_pwdModi)
        m_pwdModi = new TF_PwdModi(this);
    if (m_pwdModi->askFirstPassword(adminName))
        return true;
    showMsg(QStringLiteral("系统管理员必须先设置密码，才能登录系统！"), this);
    return false;
}

void TF_Login::btnCancelClick()
{
    // Only in this mode does cancelling count as done; in any other mode done() ends the program.
    if (session().opMode == u"hb") {
        m_loginDone = QStringLiteral("1");
        // Choosing in the list may have switched the books: back to the set of the session.
        if (!session().ztDbName.isEmpty() && openDbName() != session().ztDbName)
            openBooks(session().ztDbName);
    }
    QDialog::reject();
}

void TF_Login::reject()
{
    // Closing the window and QDialog's own Escape handling take the same path as the cancel
    // button.
    btnCancelClick();
}

void TF_Login::done(int result)
{
    QDialog::done(result);
    // Runs after the base class has closed the dialog, whether it was accepted or rejected.
    if (m_loginDone != u"1" && m_terminate)
        m_terminate();
}

void TF_Login::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F5:
        m_btnOK->click();
        return;
    case Qt::Key_Escape:
        m_btnCancel->click();
        return;
    default:
        // All other keys keep the dialog's normal handling.
        QDialog::keyPressEvent(event);
    }
}

} // namespace jxc
