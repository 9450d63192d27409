/*
 * A window-modal progress dialog that a long run moves by calling a callback after each step. A
 * single process-wide watcher hook also sees the dialog after every step. The callback holds the
 * dialog's raw pointer, so it must not be called after the StepProgressDialog is destroyed.
 */
#include "admin/ui/step_progress.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace jxc {

namespace {
std::function<void(QProgressDialog *)> &watcher()
{
    static std::function<void(QProgressDialog *)> w;
    return w;
}
} // namespace

void setStepProgressWatcher(std::function<void(QProgressDialog *)> w)
{
    watcher() = std::move(w);
}

StepProgressDialog::StepProgressDialog(const QString &label, QWidget *parent)
    : m_dialog(std::make_unique<QProgressDialog>(label, QString(), 0, 100, parent))
{
    m_dialog->setObjectName(QStringLiteral("progressDialog"));
    m_dialog->setWindowTitle(QStringLiteral("系统提示"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(0);
    m_dialog->setMinimumWidth(360);
    m_dialog->setAutoClose(false);
    // The dialog stays at its last value when done reaches total, instead of hiding or resetting.
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

StepProgressDialog::~StepProgressDialog() = default;

admin::StepProgress StepProgressDialog::callback()
{
    QProgressDialog *d = m_dialog.get();
    return [d](int done, int total) {
        // The maximum is reset on each call, so the run may change its step total midway. For
        // example, done 3 of total 12 shows 25%.
        d->setMaximum(total);
        d->setValue(done);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (watcher())
            watcher()(d);
    };
}

} // namespace jxc
