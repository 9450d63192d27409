#include "ui/message_service.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace jxc {

namespace {
MessageService *g_override = nullptr;

QString lines(const QString &text)
{
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
} // namespace

MessageService &MessageService::instance()
{
    static MessageService real;
    return g_override ? *g_override : real;
}

void MessageService::setInstance(MessageService *service)
{
    g_override = service;
}

void MessageService::info(const QString &text, QWidget *parent)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("系统提示"), lines(text), QMessageBox::Ok,
                    parent ? parent : QApplication::activeWindow());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

MsgAnswer MessageService::question(const QString &text, bool withCancel, QWidget *parent)
{
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel)
        buttons |= QMessageBox::Cancel;
    QMessageBox box(QMessageBox::Question, QStringLiteral("信息提醒"), lines(text), buttons,
                    parent ? parent : QApplication::activeWindow());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    if (withCancel)
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    default:
        return withCancel ? MsgAnswer::Cancel : MsgAnswer::No;
    }
}

void RecordingMessageService::info(const QString &text, QWidget *)
{
    messages << text;
}

MsgAnswer RecordingMessageService::question(const QString &text, bool withCancel, QWidget *)
{
    messages << text;
    if (answers.isEmpty())
        return MsgAnswer::Yes;
    MsgAnswer a = answers.takeFirst();
    if (a == MsgAnswer::Cancel && !withCancel)
        a = MsgAnswer::No;
    return a;
}

void showMsg(const QString &text, QWidget *parent)
{
    MessageService::instance().info(text, parent);
}

bool askYesNo(const QString &text, QWidget *parent)
{
    return MessageService::instance().question(text, false, parent) == MsgAnswer::Yes;
}

MsgAnswer askYesNoCancel(const QString &text, QWidget *parent)
{
    return MessageService::instance().question(text, true, parent);
}

void dispMsg(const QString &what, QWidget *parent)
{
    showMsg(QStringLiteral("您没有权限进行") + what, parent);
}

} // namespace jxc
