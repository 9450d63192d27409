#pragma once

#include "ui/grid_column.h"

#include <QByteArray>

// Short makers of grid columns for the document windows' configurations.
namespace jxc::doccols {

inline GridColumn text(const char *field, const char *caption)
{
    return GridColumn::text(QString::fromLatin1(field), QString::fromUtf8(caption));
}
inline GridColumn amount(const char *field, const char *caption, bool sum = false)
{
    return GridColumn::amount(QString::fromLatin1(field), QString::fromUtf8(caption), sum);
}
inline GridColumn quantity(const char *field, const char *caption, bool sum = false)
{
    return GridColumn::quantity(QString::fromLatin1(field), QString::fromUtf8(caption), sum);
}
// A document number: room for all 14 characters whatever the letters, with the margin a
// reader needs to see it is whole.
inline GridColumn docNumber(const char *field, const char *caption)
{
    GridColumn c = GridColumn::text(QString::fromLatin1(field), QString::fromUtf8(caption));
    c.width = 150; // "XT" and "LT" numbers are the widest
    return c;
}
inline GridColumn date(const char *field, const char *caption)
{
    return GridColumn::date(QString::fromLatin1(field), QString::fromUtf8(caption));
}

inline GridColumn text(const QByteArray &field, const char *caption)
{
    return text(field.constData(), caption);
}
inline GridColumn amount(const QByteArray &field, const char *caption, bool sum = false)
{
    return amount(field.constData(), caption, sum);
}
inline GridColumn quantity(const QByteArray &field, const char *caption, bool sum = false)
{
    return quantity(field.constData(), caption, sum);
}
inline GridColumn date(const QByteArray &field, const char *caption)
{
    return date(field.constData(), caption);
}

} // namespace jxc::doccols
