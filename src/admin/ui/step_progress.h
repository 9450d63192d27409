#pragma once

#include "admin/year_end.h"

#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

namespace jxc {

// A progress dialog that a long administrative run moves step by step; it shows at once
// and is painted between the steps (the run holds the one thread).
class StepProgressDialog
{
public:
    StepProgressDialog(const QString &label, QWidget *parent);
    ~StepProgressDialog();
    admin::StepProgress callback();
    QProgressDialog *dialog() const { return m_dialog.get(); }

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};

// Called with the dialog after each step (tests watch it move).
void setStepProgressWatcher(std::function<void(QProgressDialog *)> watcher);

} // namespace jxc
