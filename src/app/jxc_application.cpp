#include "app/jxc_application.h"

#include "db/interrupted_restore.h"
#include "db/sql_error.h"
#include "ui/message_service.h"

namespace jxc {

JxcApplication::JxcApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // A restore stopped between its renames is finished when the set is opened: the user is
    // told which way it went.
    setRestoreNotice([](const QString &text) { showMsg(text); });
}

bool JxcApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const SqlError &e) {
        showMsg(e.fullText());
    } catch (const std::exception &e) {
        showMsg(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace jxc
