/*
 * Serves two paths with one modal dialog: the signed-in operator changing their own password, and
 * askFirstPassword, which sets m_firstFor so the same window asks a named administrator for a
 * first password. showEvent reads m_firstFor each time the window opens to choose between the note
 * and the current-password row, and operatorName picks whose password changes. btnOKClick hands
 * the four values to changeOwnPassword and turns its PasswordChange result into a message. Only
 * Changed accepts the dialog, and that is what askFirstPassword reports as true.
 */
#include "session/tf_pwdmodi.h"

#include "common/session_context.h"
#include "db/sql_error.h"
#include "session/operator_auth.h"
#include "session/password.h"
#include "ui/message_service.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

namespace {
// Every password box masks its text and takes at most 32 characters.
QLineEdit *passwordEdit(const char *name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(32);
    return e;
}
} // namespace

const QString TF_PwdModi::kFirstPasswordNote = QStringLiteral("系统管理员还没有密码，请先设置登录密码。");

TF_PwdModi::TF_PwdModi(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_PwdModi"));
    setWindowTitle(QStringLiteral("修改密码"));
    setModal(true);

    m_note = new QLabel(kFirstPasswordNote, this);
    m_note->setObjectName(QStringLiteral("lNote"));
    m_note->setWordWrap(true);
    m_note->hide();
    m_aname = new QLabel(this);
    m_aname->setObjectName(QStringLiteral("aname"));
    m_tOldPwd = passwordEdit("tOldPwd", this);
    m_tnewpwd = passwordEdit("tnewpwd", this);
    m_tnewpwd2 = passwordEdit("tnewpwd2", this);
    m_btnOK = new QPushButton(QStringLiteral("修改(F5)"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnExit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    m_btnExit->setObjectName(QStringLiteral("btnExit"));
    m_btnOK->setAutoDefault(false);
    m_btnExit->setAutoDefault(false);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("操  作  员："), this), 0, 0);
    grid->addWidget(m_aname, 0, 1);
    m_lOldPwd = new QLabel(QStringLiteral("当前密码："), this);
    grid->addWidget(m_lOldPwd, 1, 0);
    grid->addWidget(m_tOldPwd, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("新 密  码："), this), 2, 0);
    grid->addWidget(m_tnewpwd, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("验证密码："), this), 3, 0);
    grid->addWidget(m_tnewpwd2, 3, 1);
    grid->setColumnMinimumWidth(1, 200);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_note);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(m_btnOK, &QPushButton::clicked, this, &TF_PwdModi::btnOKClick);
    connect(m_btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

QString TF_PwdModi::operatorName() const
{
    // Outside a first-password round m_firstFor is empty, so the change applies to the session's
    // operator.
    return m_firstFor.isEmpty() ? session().adminName : m_firstFor;
}

bool TF_PwdModi::askFirstPassword(const QString &adminName)
{
    // m_firstFor must be set before exec(), because showEvent reads it to pick the layout;
    // clearing it afterwards makes the next plain opening a normal change again.
    m_firstFor = adminName;
    // exec blocks until accept or reject; the exit button and Esc reject, so only a stored
    // password yields true.
    const bool stored = exec() == QDialog::Accepted;
    m_firstFor.clear();
    return stored;
}

void TF_PwdModi::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs on every show, so boxes typed in an earlier opening are emptied and the layout follows
    // the current mode.
    const bool first = !m_firstFor.isEmpty();
    m_note->setVisible(first);
    m_lOldPwd->setVisible(!first);
    m_tOldPwd->setVisible(!first);
    m_aname->setText(operatorName());
    m_tOldPwd->clear();
    m_tnewpwd->clear();
    m_tnewpwd2->clear();
    if (first)
        m_tnewpwd->setFocus();
    else
        m_tOldPwd->setFocus();
}

void TF_PwdModi::btnOKClick()
{
    PasswordChange result;
    try {
        // A first password replaces none: the current one is empty.
        const QString current = m_firstFor.isEmpty() ? m_tOldPwd->text() : QString();
        // A database error shows its full text and leaves the dialog open with the boxes as typed.
        result = changeOwnPassword(operatorName(), current, m_tnewpwd->text(), m_tnewpwd2->text());
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
        return;
    }
    // Every outcome but Changed returns with the dialog still open, so the operator can correct
    // the boxes and try again.
    switch (result) {
    case PasswordChange::Mismatch:
        showMsg(QStringLiteral("新密码和验证密码不一致，不能修改密码！"), this);
        return;
    case PasswordChange::Empty:
        showMsg(QStringLiteral("新密码不能为空，不能修改密码！"), this);
        m_tnewpwd->setFocus();
        return;
    case PasswordChange::RefusedCharacters:
        showMsg(QStringLiteral("新密码中不能含有控制字符，不能修改密码！"), this);
        m_tnewpwd->setFocus();
        return;
    case PasswordChange::WrongCurrent:
        showMsg(QStringLiteral("当前密码错误，不能修改密码！"), this);
        return;
    case PasswordChange::Changed:
        showMsg(QStringLiteral("密码修改成功！"), this);
        // The single accept path; askFirstPassword returns true only after this.
        accept();
        return;
    }
}

void TF_PwdModi::keyPressEvent(QKeyEvent *event)
{
    // F5 and Esc go through the buttons' click, so keys and mouse take the same path; other keys
    // fall through to QDialog.
    if (event->key() == Qt::Key_F5) {
        m_btnOK->click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        m_btnExit->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace jxc
