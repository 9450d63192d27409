/*
 * Shows a frameless modal lock window that closes only after the session's operator types the
 * right password. showEvent resets m_unlocked and the box on each opening; btnOKClick checks the
 * password through checkOperatorPassword and sets m_unlocked before accept. reject is empty and
 * closeEvent ignores closes while m_unlocked is false, so Esc, the close request and other reject
 * paths leave the window up.
 */
#include "session/tf_xtsd.h"

#include "common/session_context.h"
#include "db/sql_error.h"
#include "session/operator_auth.h"
#include "ui/message_service.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

TF_Xtsd::TF_Xtsd(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TF_Xtsd"));
    setWindowTitle(QStringLiteral("系统锁定"));
    setModal(true);

    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);

    auto *title = new QLabel(QStringLiteral("系统已锁定，请输入密码解锁"), frame);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    title->setFont(f);

    m_lAdmin = new QLabel(frame);
    m_lAdmin->setObjectName(QStringLiteral("lAdmin"));
    m_tpwd = new QLineEdit(frame);
    m_tpwd->setObjectName(QStringLiteral("tpwd"));
    m_tpwd->setEchoMode(QLineEdit::Password);
    m_btnOK = new QPushButton(QStringLiteral("解    锁(F5)"), frame);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setAutoDefault(false);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("操  作  员："), frame), 0, 0);
    grid->addWidget(m_lAdmin, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("用户密码："), frame), 1, 0);
    grid->addWidget(m_tpwd, 1, 1);
    grid->addWidget(m_btnOK, 2, 1, Qt::AlignRight);
    grid->setColumnMinimumWidth(1, 200);

    auto *inner = new QVBoxLayout(frame);
    inner->setContentsMargins(24, 18, 24, 18);
    inner->addWidget(title);
    inner->addSpacing(8);
    inner->addLayout(grid);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    connect(m_btnOK, &QPushButton::clicked, this, &TF_Xtsd::btnOKClick);
}

void TF_Xtsd::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Cleared on every show so an unlock from an earlier lock cannot let this one be closed.
    m_unlocked = false;
    m_lAdmin->setText(session().adminName);
    m_tpwd->clear();
    m_tpwd->setFocus();
}

void TF_Xtsd::btnOKClick()
{
    bool ok = false;
    // On a database error its text is shown; ok then stays false, so the wrong-password message
    // follows as well.
    try {
        ok = checkOperatorPassword(session().adminName, m_tpwd->text());
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
    }
    if (!ok) {
        showMsg(QStringLiteral("用户密码错误，请重新输入！"), this);
        m_tpwd->clear();
        m_tpwd->setFocus();
        return;
    }
    // Set before accept; it is the only thing closeEvent checks.
    m_unlocked = true;
    accept();
}

// Left empty so QDialog's reject path never hides the window; only accept in btnOKClick dismisses
// it.
void TF_Xtsd::reject()
{
}

void TF_Xtsd::closeEvent(QCloseEvent *event)
{
    if (!m_unlocked)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TF_Xtsd::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter unlock like F5 because the button is not auto-default; Esc is swallowed
    // here before QDialog would route it to reject.
    switch (event->key()) {
    case Qt::Key_F5:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_btnOK->click();
        return;
    case Qt::Key_Escape:
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace jxc
