#pragma once

#include <QColor>
#include <QString>
#include <functional>

namespace jxc {

class Recordset;

// How one grid cell is drawn; an invalid colour keeps the view's own.
struct CellStyle {
    QColor foreground;
    QColor background;
    bool bold = false;
    QString toolTip; // shown over the cell; empty: none
};

// What a cell rule sees of the cell being drawn.
struct CellInfo {
    const Recordset &rs;
    int sourceRow;       // row of the Recordset
    const QString &field;
    const QString &text; // the text the grid shows
};

// Decides the look of a cell, e.g. "未审核" in red.
using CellRule = std::function<void(const CellInfo &cell, CellStyle &style)>;

// Cells showing exactly `text` (in any column) get the colour.
inline CellRule textColorRule(const QString &text, const QColor &color)
{
    return [text, color](const CellInfo &cell, CellStyle &style) {
        if (cell.text == text)
            style.foreground = color;
    };
}

} // namespace jxc
