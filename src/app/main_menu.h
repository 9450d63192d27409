#pragma once

#include <QString>
#include <QVector>

namespace jxc {

// One right: a rights string of jxc_role and a 1-based position in it.
struct Right {
    QString column;
    int position = 0;
};

// A button of the main window, as data. Its action: test the rights (granted if any one
// holds; none listed means no test), refuse with dispMsg(refusal) when none holds, then
// either act exactly like the button named in actsAs (with that button's own test) or open
// the window. A window without a factory in this build is reported as not available.
struct MenuEntry {
    QString button;        // object name
    QString caption;       // text of the button
    QString glyph;         // character drawn on its picture
    int group = 0;         // 1..6: 入库管理 出库管理 库存管理 统计报表 往来帐款 其它操作
    bool strip = false;    // a shortcut of the group's right strip
    QVector<Right> rights; // granted if any
    QString refusal;       // dispMsg text
    QString window;        // class name of the window opened
    QString windowCaption; // caption given to the window before it is shown (one window, two uses)
    QString actsAs;        // button whose action follows the own test
};

const QVector<MenuEntry> &mainMenu();
const MenuEntry *findMenuEntry(const QString &button);

// The captions of the six groups, 1-based.
QString groupCaption(int group);

} // namespace jxc
