#pragma once

#include "ui/grid_column.h"

#include <QString>
#include <QStringList>

namespace jxc {

// What differs between the supplier, customer and department choosers: table, shared
// query, key and name fields, the fields the typed text searches, the columns, captions
// and the two words of the picker that stand for "no filter".
struct PartnerConfig {
    QString noun;       // 供货商, 客户, 部门
    QString queryName;  // shared query the chooser shows
    QString sql;        // statement that query is opened with
    QString codeField;
    QString nameField;
    QStringList filterFields;
    GridColumns panelColumns;  // the entry tab's panel
    GridColumns pickerColumns; // the query tabs' picker
    QString allWord;     // "全部供货商": the box lists every partner
    QString currentWord; // "当前供货商": likewise
    QString hint;        // hint of the search boxes
    bool canEdit = true; // the panel offers 添加 / 修改

    QString searchLabel() const { return QStringLiteral("查找%1(F2)：").arg(noun); }
    QString addCaption() const { return QStringLiteral("添加%1(F8)").arg(noun); }
    QString allCaption() const { return QStringLiteral("查询全部%1").arg(noun); }
    QString currentCaption() const { return QStringLiteral("查询当前列表中的%1").arg(noun); }

    // The box text as a query key: trimmed, the two words counting as empty.
    QString searchKey(const QString &boxText) const;

    static PartnerConfig supplier();
    static PartnerConfig customer();
    static PartnerConfig department();
};

} // namespace jxc
