#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace jxc {

// How the shell takes a window (as for the master windows).
using AdminWindowAdder = std::function<void(const QString &name, std::function<QDialog *(QWidget *parent)> make)>;

// Opens a window of the program by its class name (the main window's way), modally.
using AdminWindowOpener = std::function<void(QWidget *parent, const QString &name)>;

// TF_Admin, TF_Role, TF_Backup, TF_Backup2, TF_Sjql, TF_Nzjs and the other administration windows.
void registerAdminWindows(const AdminWindowAdder &add, const AdminWindowOpener &open);

} // namespace jxc
