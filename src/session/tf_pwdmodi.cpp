#include "session/tf_pwdmodi.h"

#include "common/session_context.h"
#include "db/sql_error.h"
#include "session/key_filter.h"
#include "session/operator_auth.h"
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
QLineEdit *passwordEdit(const char *name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(32);
    return e;
}
} // namespace

TF_PwdModi::TF_PwdModi(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_PwdModi"));
    setWindowTitle(QStringLiteral("修改密码"));
    setModal(true);

    m_aname = new QLabel(this);
    m_aname->setObjectName(QStringLiteral("aname"));
    m_tOldPwd = passwordEdit("tOldPwd", this);
    m_tnewpwd = passwordEdit("tnewpwd", this);
    m_tnewpwd2 = passwordEdit("tnewpwd2", this);
    PunctuationKeyFilter::install(m_tnewpwd);
    PunctuationKeyFilter::install(m_tnewpwd2);
    m_btnOK = new QPushButton(QStringLiteral("修改(F5)"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnExit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    m_btnExit->setObjectName(QStringLiteral("btnExit"));
    m_btnOK->setAutoDefault(false);
    m_btnExit->setAutoDefault(false);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("操  作  员："), this), 0, 0);
    grid->addWidget(m_aname, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("当前密码："), this), 1, 0);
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
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(m_btnOK, &QPushButton::clicked, this, &TF_PwdModi::btnOKClick);
    connect(m_btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_PwdModi::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_aname->setText(session().adminName);
    m_tOldPwd->clear();
    m_tnewpwd->clear();
    m_tnewpwd2->clear();
    m_tOldPwd->setFocus();
}

void TF_PwdModi::btnOKClick()
{
    PasswordChange result;
    try {
        result = changeOwnPassword(session().adminName, m_tOldPwd->text(), m_tnewpwd->text(), m_tnewpwd2->text());
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
        return;
    }
    switch (result) {
    case PasswordChange::Mismatch:
        showMsg(QStringLiteral("新密码和验证密码不一致，不能修改密码！"), this);
        return;
    case PasswordChange::WrongCurrent:
        showMsg(QStringLiteral("当前密码错误，不能修改密码！"), this);
        return;
    case PasswordChange::Changed:
        showMsg(QStringLiteral("密码修改成功！"), this);
        accept();
        return;
    }
}

void TF_PwdModi::keyPressEvent(QKeyEvent *event)
{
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
