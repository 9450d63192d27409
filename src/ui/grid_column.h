#pragma once

#include <QString>
#include <QVector>

namespace jxc {

// How a grid column shows its field. Auto decides from the values: yes/no fields become
// check boxes, numbers are right-aligned, everything else is text.
enum class ColumnKind {
    Auto,
    Text,
    Number,   // plain number text ("800", "3.3333")
    Amount,   // money: currency pattern of the amount decimals setting
    Quantity, // quantities: number text, footer with the quantity decimals setting
    Check,    // yes/no field drawn as a check box
    Date,     // "yyyy-MM-dd" text, exported as text
};

// One column of a DataGrid: which field, under which caption, how it is shown and
// whether the footer sums it.
struct GridColumn {
    QString field;
    QString caption;
    ColumnKind kind = ColumnKind::Auto;
    bool visible = true;
    bool sum = false;
    int width = 0; // pixels; 0 leaves the view's default

    static GridColumn text(const QString &field, const QString &caption)
    {
        return {field, caption, ColumnKind::Text};
    }
    static GridColumn number(const QString &field, const QString &caption)
    {
        return {field, caption, ColumnKind::Number};
    }
    static GridColumn amount(const QString &field, const QString &caption, bool sum = false)
    {
        return {field, caption, ColumnKind::Amount, true, sum};
    }
    static GridColumn quantity(const QString &field, const QString &caption, bool sum = false)
    {
        return {field, caption, ColumnKind::Quantity, true, sum};
    }
    static GridColumn check(const QString &field, const QString &caption)
    {
        return {field, caption, ColumnKind::Check};
    }
    static GridColumn date(const QString &field, const QString &caption)
    {
        return {field, caption, ColumnKind::Date};
    }
    static GridColumn hidden(const QString &field)
    {
        return {field, field, ColumnKind::Auto, false};
    }
};

using GridColumns = QVector<GridColumn>;

} // namespace jxc
