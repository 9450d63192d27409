#pragma once

#include "common/services.h"

#include <QString>
#include <functional>

class QComboBox;
class QDialog;
class QWidget;

class QLineEdit;
class QPushButton;

namespace jxc {

// Child dialogs of the master windows are run through here, so a test can drive a dialog
// instead of blocking in exec().
using ModalRunner = std::function<int(QDialog *dialog)>;
int runModal(QDialog *dialog);
void setModalRunner(ModalRunner runner); // empty: exec()

// The file dialogs of the master windows (picture 选择, 导出), replaceable the same way.
using OpenFileProvider = std::function<QString(QWidget *parent, const QString &caption, const QString &filter)>;
QString askOpenFile(QWidget *parent, const QString &caption, const QString &filter);
void setOpenFileProvider(OpenFileProvider provider);

// Fills a combo box with the logic's list (text shown, value kept as item data).
void fillCombo(QComboBox *box, const ComboItems &items);
// Selects the entry with this text; false when there is none.
bool selectComboText(QComboBox *box, const QString &text);

// A button or line edit under its object name, as every master window builds them.
QPushButton *button(QWidget *parent, const char *name, const QString &text);
QLineEdit *lineEdit(QWidget *parent, const char *name);

} // namespace jxc
