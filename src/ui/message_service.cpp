/*
 * Routes every message box through a replaceable MessageService. instance() returns the test
 * override when setInstance has installed one; otherwise it returns a function-static real service
 * that builds QMessageBox dialogs with Chinese titles and button texts. RecordingMessageService
 * only records texts and replays scripted answers. The free helpers all call instance(), so
 * installing an override reroutes every one of them.
 */
#include "ui/message_service.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

namespace jxc {

namespace {
// This pointer is not owned; the caller keeps the replacement alive until it resets this with
// nullptr.
MessageService *g_override = nullptr;

// Turns each CRLF into a single newline so that the box does not show an extra break.
QString lines(const QString &text)
{
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// A short message makes a narrow box whose title the window manager cuts to "系…示": the box
// keeps room for its title and the title bar's buttons.
void keepTitleRoom(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    // The minimum width is twice the title's pixel width plus 160; for example, a title 60 px wide
    // gives 280 px. The spacer goes in a new bottom row that spans every column.
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) * 2 + 160;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                  grid->columnCount());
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
    keepTitleRoom(box);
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
    keepTitleRoom(box);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    default:
        // Any other result, such as closing the box, counts as Cancel when Cancel was offered and
        // as No otherwise.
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
    // An empty script answers Yes. A scripted Cancel is turned into No when no Cancel button would
    // exist, matching the real box.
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
