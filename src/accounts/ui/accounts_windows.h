#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace jxc {

using AccountsWindowAdder = std::function<void(const QString &name, std::function<QDialog *(QWidget *parent)> make)>;

// TF_Yskdj, TF_Ysksk, TF_Yfkdj, TF_Yfkfk, TF_Yskgl and TF_Yfkgl.
void registerAccountsWindows(const AccountsWindowAdder &add);

} // namespace jxc
