#pragma once

#include "ui/grid_column.h"

namespace jxc::moneycolumns {

// Widths that show a 14-character number, a date, a name, an amount in the millions and a
// note whole on a 1366×768 screen.
constexpr int kCode = 84;
constexpr int kNumber = 140;
constexpr int kDate = 96;
constexpr int kName = 160;
constexpr int kText = 96;
constexpr int kAmount = 124;
constexpr int kNote = 240;

inline GridColumn sized(GridColumn c, int width)
{
    c.width = width;
    return c;
}

} // namespace jxc::moneycolumns
