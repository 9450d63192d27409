#pragma once

#include "admin/backup_restore.h"
#include "master/master_result.h"

#include <functional>

class QDialog;
class QHBoxLayout;
class QProgressBar;
class QRadioButton;
class QWidget;

namespace jxc {

class DataGrid;
class Recordset;

// A radio button under its object name.
QRadioButton *radio(QWidget *parent, const char *name, const QString &text);

// A copy's own progress on a bar; the bar is painted while the copy runs.
admin::CopyProgress followOnBar(QProgressBar *bar);

// The dialog's button row: "确定(F5)" (btnOK, also on F5) running ok, and a cancel button
// that closes the dialog.
QHBoxLayout *okCancel(QDialog *d, const char *cancelName, const QString &cancelText, std::function<void()> ok);

// The 确定 of an entry dialog: runs the save; a refusal is shown and handed to `refused` (to
// put the focus where it belongs), a database error is shown; a save that went through
// closes the dialog accepted. Returns the saved value ("" when nothing was saved).
QString saveAndClose(QDialog *d, const std::function<MasterResult()> &save,
                     const std::function<void(const MasterResult &)> &refused);

// Selects the grid's row whose field holds the value, else the first row.
void selectRow(DataGrid *grid, const Recordset &rows, const QString &field, const QString &value);

} // namespace jxc
