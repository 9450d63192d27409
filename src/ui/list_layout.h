#pragma once

#include "ui/report_template.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace jxc {

struct ListColumn {
    QString caption;
    QString field;
    double width = 0;  // mm; 0 shares what the others leave
    QString format{};  // "amount", "quantity", a NumberPattern or empty (text)
    bool sum = false;  // total under the column in the summary
};

// A "caption [SUM(...)]" line of the summary ("应付合计金额：").
struct ListTotal {
    QString caption;
    QString field;
    QString format = QStringLiteral("amount");
};

// A built-in list print ("采购审核单据清单", "商品采购进货汇总表", ...): title, optional
// date range and print time, the columns of the grid's rows, totals.
struct ListLayoutSpec {
    QString name;         // base name of a designed copy: report/lists/<name>.jxr
    QString title;        // may hold expressions ("[bTitle]")
    QString rangeCaption; // "查询日期：" gives "查询日期：[date1] 至 [date2]"; empty: no range
    QStringList variables;
    QString headLine;     // left of the print time when there is no range ("商品类别：[goodsclass]")
    bool printTime = true;
    bool printDateOnly = false; // "打印日期：[Date]" instead of the date and time
    bool rowCount = false;
    bool landscape = false;
    QVector<ListColumn> columns;
    QVector<ListTotal> totals;

    // A list over a date range: "统计日期：[date1] 至 [date2]" under the title.
    static ListLayoutSpec ranged(const QString &name, const QString &title)
    {
        ListLayoutSpec s;
        s.name = name;
        s.title = title;
        s.rangeCaption = QStringLiteral("统计日期：");
        s.variables = {QStringLiteral("date1"), QStringLiteral("date2")};
        return s;
    }
};

// Builds the layout of a list print over the dataset "frxDBDataset1".
class ListLayout
{
public:
    static ReportTemplate build(const ListLayoutSpec &spec);
};

// The built-in list prints shipped under report/lists/.
namespace builtinlists {
// The purchase receipt window (its tabs 2 and 3).
ListLayoutSpec purchasePending();   // 采购审核单据清单 over Q_Shdj
ListLayoutSpec purchaseDocuments(); // [bTitle] over Q_GhsDJ
ListLayoutSpec purchaseSummary();   // 商品采购进货汇总表 over Q_GoodsHZ
ListLayoutSpec purchaseDetail();    // 商品采购进货明细表 over Q_GoodsList
// The master-data windows.
ListLayoutSpec goodsList();         // 配件基本信息, variable goodsclass
ListLayoutSpec supplierList();      // 供货商信息
ListLayoutSpec customerList();      // 客户信息
QVector<ListLayoutSpec> all();

// Price tags (标价签), two columns of tags on A4, over Q_GoodsPrin: goods rows with the
// company short name as the field "company".
inline const QString kPriceTagsName = QStringLiteral("spxxgl_bjq");
ReportTemplate priceTags();

// Every layout written to report/lists/<name>.jxr: the lists of all() and the price tags.
QVector<ReportTemplate> layouts();
} // namespace builtinlists

} // namespace jxc
