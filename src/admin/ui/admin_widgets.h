#pragma once

#include "admin/backup_restore.h"

class QProgressBar;
class QRadioButton;
class QWidget;

namespace jxc {

// A radio button under its object name.
QRadioButton *radio(QWidget *parent, const char *name, const QString &text);

// A copy's own progress on a bar; the bar is painted while the copy runs.
admin::CopyProgress followOnBar(QProgressBar *bar);

} // namespace jxc
