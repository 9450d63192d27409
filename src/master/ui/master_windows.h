#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace jxc {

// How the shell takes a window: its class name and how to make it. The shell passes
// [&r](const QString &name, auto make) { r.setFactory(name, make); } so this library does
// not depend on the program's own library.
using MasterWindowAdder = std::function<void(const QString &name, std::function<QDialog *(QWidget *parent)> make)>;

// TF_Spxxgl, TF_Ghsgl, TF_Khgl, TF_Dept and the dictionary windows TF_Color, TF_Dwgl, TF_HJxx.
void registerMasterWindows(const MasterWindowAdder &add);

} // namespace jxc
