/*
 * Small helpers shared by the administration dialogs: named widgets, the OK/cancel row, a progress
 * callback that turns a copy's counts into bar percentages, a save runner that closes a dialog
 * only on success, and reselecting a grid row by key. The helpers keep no state. The returned
 * lambdas hold the raw widget pointers given to them, so those widgets must outlive the calls.
 */
#include "admin/ui/admin_widgets.h"

#include "db/recordset.h"
#include "db/sql_error.h"
#include "master/ui/modal_runner.h"
#include "ui/data_grid.h"
#include "ui/message_service.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

namespace jxc {

QRadioButton *radio(QWidget *parent, const char *name, const QString &text)
{
    auto *r = new QRadioButton(text, parent);
    r->setObjectName(QLatin1String(name));
    return r;
}

admin::CopyProgress followOnBar(QProgressBar *bar)
{
    // Example: done 50 of total 200 gives 25. A total of 0 shows 100 instead of dividing by zero.
    // Events other than user input are processed so the bar repaints while the copy holds the
    // thread.
    return [bar](qint64 done, qint64 total) {
        bar->setValue(total > 0 ? int(done * 100 / total) : 100);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

QHBoxLayout *okCancel(QDialog *d, const char *cancelName, const QString &cancelText, std::function<void()> ok)
{
    auto *okButton = button(d, "btnOK", QStringLiteral("确定(F5)"));
    auto *cancel = button(d, cancelName, cancelText);
    // Whether the dialog closes is left to ok; only the cancel button rejects it.
    QObject::connect(okButton, &QPushButton::clicked, d, ok);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_F5), d), &QShortcut::activated, d, ok);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(okButton);
    row->addWidget(cancel);
    return row;
}

QString saveAndClose(QDialog *d, const std::function<MasterResult()> &save,
                     const std::function<void(const MasterResult &)> &refused)
{
    try {
        const MasterResult r = save();
        if (!r) {
            showMsg(r.message, d);
            refused(r);
            return {};
        }
        // Only a successful save accepts. Refusals and database errors leave the dialog open for
        // correction.
        d->accept();
        return r.value;
    } catch (const SqlError &e) {
        showMsg(e.fullText(), d);
        return {};
    }
}

void selectRow(DataGrid *grid, const Recordset &rows, const QString &field, const QString &value)
{
    const int col = rows.fieldIndex(field);
    if (!value.isEmpty() && col >= 0)
        for (int r = 0; r < rows.recordCount(); ++r)
            if (rows.cellText(r, col) == value) {
                // Matching runs over source rows, so the row is found even when the grid's view is
                // sorted or filtered, and the first match wins. An empty value, an unknown field
                // or no match falls back to the first view row.
                grid->selectSourceRow(r);
                return;
            }
    grid->selectViewRow(0);
}

} // namespace jxc
