/*
 * Watches every widget's show event across the application while $JXC_EXIT_AT_LOGIN is set. Each
 * message box has its text printed and is answered on the next event-loop turn. The widget named
 * TF_Login has its title printed and then ends the event loop with 0.
 */
#include "app/start_probe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

namespace jxc {

namespace {
// Writes the line as UTF-8 plus a newline and flushes it, so each line reaches a pipe at once,
// even when the program ends right after.
void print(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class StartProbe : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only Show events of widgets matter here; returning false lets every event go on to its
        // target unchanged.
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        if (auto *box = qobject_cast<QMessageBox *>(watched)) {
            print(QStringLiteral("message: ") + box->text());
            // The click is put off to the next event-loop turn so the box finishes showing and
            // enters its own loop first; the guard skips the click if the box is gone by then.
            QPointer<QMessageBox> guard(box);
            QTimer::singleShot(0, box, [guard] {
                if (!guard)
                    return;
                // The default answer; an information box has only its OK button.
                QAbstractButton *b = guard->defaultButton();
                if (!b && !guard->buttons().isEmpty())
                    b = guard->buttons().first();
                if (b)
                    b->click();
            });
        } else if (watched->objectName() == QLatin1String("TF_Login")) {
            print(QStringLiteral("login: ") + static_cast<QWidget *>(watched)->windowTitle());
            // Exit is queued on qApp rather than on the login window, so it runs whatever becomes
            // of that window.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return false;
    }
};
} // namespace

void installStartProbe()
{
    // With the variable unset or empty, no filter is installed and the program runs normally.
    if (qEnvironmentVariableIsEmpty("JXC_EXIT_AT_LOGIN"))
        return;
    // qApp owns the filter, and a filter on the application sees the events of every object.
    qApp->installEventFilter(new StartProbe(qApp));
}

} // namespace jxc
