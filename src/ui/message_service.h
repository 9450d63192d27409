#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace jxc {

enum class MsgAnswer { Ok, Yes, No, Cancel };

// Every message box of the system goes through here, so tests can answer and read them.
// Information boxes are titled "系统提示" with an OK button; questions "信息提醒".
// "\r\n" in a text is a line break.
class MessageService
{
public:
    virtual ~MessageService() = default;
    virtual void info(const QString &text, QWidget *parent);
    virtual MsgAnswer question(const QString &text, bool withCancel, QWidget *parent);

    static MessageService &instance();
    // Replaces the service (tests); nullptr restores the real boxes. Not owned.
    static void setInstance(MessageService *service);
};

// Scripted answers for tests; every text shown is recorded.
class RecordingMessageService : public MessageService
{
public:
    void info(const QString &text, QWidget *parent) override;
    MsgAnswer question(const QString &text, bool withCancel, QWidget *parent) override;

    QStringList messages;      // in the order shown (information and questions)
    QList<MsgAnswer> answers;  // taken from the front; Yes when empty
    QString last() const { return messages.isEmpty() ? QString() : messages.last(); }
};

void showMsg(const QString &text, QWidget *parent = nullptr);
bool askYesNo(const QString &text, QWidget *parent = nullptr);
MsgAnswer askYesNoCancel(const QString &text, QWidget *parent = nullptr);
// "您没有权限进行" + what
void dispMsg(const QString &what, QWidget *parent = nullptr);

} // namespace jxc
