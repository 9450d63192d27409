#pragma once

#include <QString>

#include <functional>
#include <initializer_list>

class QBoxLayout;
class QDialog;
class QKeyEvent;
class QPushButton;
class QWidget;

namespace jxc {

// A push button with its object name that Enter in the window does not press.
QPushButton *kitButton(const QString &name, const QString &caption, QWidget *parent);

// The 打印 / 导出 / 退出 row at the foot of a query window, right-aligned after the window's
// own buttons (leading); 退出 closes it.
struct ListButtons {
    QPushButton *print;
    QPushButton *exportGrid;
    QPushButton *exit;
};
ListButtons addListButtons(QDialog *window, QBoxLayout *layout, std::initializer_list<QPushButton *> leading = {});

// The keys every query window shares: F2 runs the query, Enter does nothing (it would close
// the dialog). True when the key was taken.
bool takeQueryKey(QKeyEvent *event, const std::function<void()> &search);

} // namespace jxc
