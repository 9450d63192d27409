#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace jxc {

// How the shell takes a window (as for the master windows).
using AdminWindowAdder = std::function<void(const QString &name, std::function<QDialog *(QWidget *parent)> make)>;

// TF_Backup, TF_Backup2, TF_Sjql, TF_Nzjs and the other administration windows.
void registerAdminWindows(const AdminWindowAdder &add);

} // namespace jxc
