/*
 * Turns a ListLayoutSpec into a ReportTemplate of bands: a title band with an optional range or
 * head line and print time, a column header, a master-data row bound to the voucher dataset, a
 * summary with column sums, a record count and total lines, and a page footer. The builtinlists
 * functions fill the specs for the shipped lists, and priceTags builds its two-column tag layout
 * directly; layouts() collects them all. Cells refer to fields as [dataset."field"] expressions,
 * so the declared dataset lists each column's field.
 */
#include "ui/list_layout.h"

#include "ui/voucher_design.h"

namespace jxc {

namespace {
// Height in mm of one grid row, used alike for the header cells, the data cells and the column-sum
// row.
constexpr double kRow = 7;

// Positions are relative to the band. Frame 0 is passed through as given for plain lines, while
// grid cells pass FrameAll so that neighbouring cells form a boxed table.
ReportObject text(double x, double y, double w, double h, const QString &content,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, int frame = 0)
{
    ReportObject o;
    o.rect = QRectF(x, y, w, h);
    o.text = content;
    o.align = align;
    o.frame = frame;
    return o;
}

// Gives a summing expression over the band named MasterData1; for example, sumOf("j_yfje") yields
// [SUM(<ds."j_yfje">,MasterData1)], with ds being kVoucherDataset.
QString sumOf(const QString &field)
{
    return QStringLiteral("[SUM(<%1.\"%2\">,MasterData1)]").arg(kVoucherDataset, field);
}
} // namespace

ReportTemplate ListLayout::build(const ListLayoutSpec &spec)
{
    ReportTemplate t;
    t.name = spec.name;
    t.orientation = spec.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    // This is read after the orientation is set, because a landscape page gives a wider printable
    // area, and every full-width object below uses this value.
    const double width = t.printableWidth();
    // Each declared variable starts with an empty value; the caller fills in date1, date2, bTitle
    // or goodsclass before printing.
    for (const QString &v : spec.variables)
        t.variables.push_back({v, QString()});
    QStringList fields;
    for (const ListColumn &c : spec.columns)
        fields << c.field;
    // The dataset declares only the columns' fields; fields used only by totals are not added
    // here.
    t.datasets.push_back({kVoucherDataset, fields});

    // Columns without a width share the rest.
    double fixed = 0;
    int shared = 0;
    // The widths are summed, and the columns with width 0 are counted. With portrait A4's 190 mm
    // printable width, purchasePending has 142 mm fixed and one shared column, which gets 48 mm.
    for (const ListColumn &c : spec.columns) {
        fixed += c.width;
        shared += c.width > 0 ? 0 : 1;
    }
    // Each shared column gets at least 8 mm, even when the fixed widths already fill the page.
    // With no shared columns the share stays 0, and the division is skipped.
    const double share = shared ? std::max(8.0, (width - fixed) / shared) : 0;

    // The height starts at 0 and is set once the optional second line is known.
    ReportBand &title = t.addBand(BandType::ReportTitle, 0);
    ReportObject heading = text(0, 0, width, 10, spec.title, Qt::AlignCenter);
    heading.font.size = 16;
    heading.font.bold = true;
    title.objects.push_back(heading);
    // The second line starts just below the 10 mm heading.
    double y = 11;
    if (!spec.rangeCaption.isEmpty() || !spec.headLine.isEmpty() || spec.printTime) {
        // A date range takes the left half before a head line; a spec with both shows only the
        // range.
        if (!spec.rangeCaption.isEmpty())
            title.objects.push_back(text(0, y, width / 2, 6, spec.rangeCaption + QStringLiteral("[date1] 至 [date2]")));
        else if (!spec.headLine.isEmpty())
            title.objects.push_back(text(0, y, width / 2, 6, spec.headLine));
        // The print time always takes the right half, so it can share the line with the range or
        // head line.
        if (spec.printTime)
            title.objects.push_back(text(width / 2, y, width / 2, 6,
                                         spec.printDateOnly ? QStringLiteral("打印日期：[Date]")
                                                            : QStringLiteral("打印时间：[Date] [Time]"),
                                         Qt::AlignRight | Qt::AlignVCenter));
        // Either part is enough to reserve one 7 mm line; for example, a title with a range and a
        // print time gives a title band of 18 mm.
        y += 7;
    }
    title.height = y;

    // Filled first, added after: adding a band moves the others.
    ReportBand header, master, summary;
    // x moves right by each column's width, so the header, data and sum cells of a column share
    // the same left edge and width.
    double x = 0;
    bool anySum = false;
    for (const ListColumn &c : spec.columns) {
        const double w = c.width > 0 ? c.width : share;
        ReportObject h = text(x, 0, w, kRow, c.caption, Qt::AlignCenter, FrameAll);
        h.font.bold = true;
        header.objects.push_back(h);
        // Columns with a format are numbers and are right-aligned; plain text columns are
        // left-aligned.
        ReportObject cell = text(x, 0, w, kRow, QStringLiteral("[%1.\"%2\"]").arg(kVoucherDataset, c.field),
                                 c.format.isEmpty() ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter,
                                 FrameAll);
        cell.format = c.format;
        master.objects.push_back(cell);
        // The sum cell sits in the summary's first row, directly under its column, with the
        // column's number format.
        if (c.sum) {
            ReportObject s = text(x, 0, w, kRow, sumOf(c.field), Qt::AlignRight | Qt::AlignVCenter, FrameAll);
            s.format = c.format;
            summary.objects.push_back(s);
            anySum = true;
        }
        x += w;
    }
    // The summary's first kRow is reserved for the column sums only when some column sums; the
    // lines below start after it.
    y = anySum ? kRow : 0;
    if (anySum) {
        // "合计" in the first column when it holds no sum itself.
        if (!spec.columns.isEmpty() && !spec.columns.front().sum) {
            const double w = spec.columns.front().width > 0 ? spec.columns.front().width : share;
            summary.objects.push_back(text(0, 0, w, kRow, QStringLiteral("合计"), Qt::AlignCenter, FrameAll));
        }
    }
    // Each extra line is 6 mm tall, 1 mm below the running y, and advances y by 7. For example,
    // purchaseSummary has sums and a count, so its summary is 14 mm tall.
    if (spec.rowCount) {
        summary.objects.push_back(text(0, y + 1, width, 6, QStringLiteral("记录数：[COUNT(MasterData1)]")));
        y += 7;
    }
    // Total lines follow the count in spec order. purchaseDocuments has no sums and no count, so
    // its three totals give a 21 mm summary.
    for (const ListTotal &total : spec.totals) {
        ReportObject o = text(0, y + 1, width, 6, total.caption + sumOf(total.field));
        o.format = total.format;
        summary.objects.push_back(o);
        y += 7;
    }
    t.addBand(BandType::ColumnHeader, kRow).objects = std::move(header.objects);
    t.addBand(BandType::MasterData, kRow, kVoucherDataset).objects = std::move(master.objects);
    // The summary's height is the final y, so an empty summary is a band of height 0.
    t.addBand(BandType::Summary, y).objects = std::move(summary.objects);

    // A 7 mm footer with a centred page number and total page count on every page.
    ReportBand &footer = t.addBand(BandType::PageFooter, 7);
    footer.objects.push_back(text(0, 1, width, 6, QStringLiteral("第 [Page#] 页 共 [TotalPages#] 页"), Qt::AlignCenter));
    return t;
}

namespace builtinlists {

namespace {
// These are format names that the report cells understand, standing for the amount and quantity
// decimal settings, rather than explicit patterns.
const QString kAmount = QStringLiteral("amount");
const QString kQuantity = QStringLiteral("quantity");
} // namespace

// This list has no date range or head line, so its second title line holds only the print time.
// The three money columns sum, and the supplier name takes the rest of the width.
ListLayoutSpec purchasePending()
{
    ListLayoutSpec s;
    s.name = QStringLiteral("cgjh_shdj");
    s.title = QStringLiteral("采购审核单据清单");
    s.columns = {
        {QStringLiteral("单据号"), QStringLiteral("gl_djh"), 30},
        {QStringLiteral("开单日期"), QStringLiteral("j_jhrq"), 22},
        {QStringLiteral("供货商"), QStringLiteral("ghs_name")},
        {QStringLiteral("应付金额"), QStringLiteral("j_yfje"), 24, kAmount, true},
        {QStringLiteral("实付金额"), QStringLiteral("j_sfje"), 24, kAmount, true},
        {QStringLiteral("操作员"), QStringLiteral("a_name"), 18},
        {QStringLiteral("未付金额"), QStringLiteral("wfje"), 24, kAmount, true},
    };
    return s;
}

// The title comes entirely from the bTitle variable. The print time is switched off, so the range
// line stands alone. The money is totalled in caption lines under the grid instead of in column
// sums.
ListLayoutSpec purchaseDocuments()
{
    ListLayoutSpec s;
    s.name = QStringLiteral("cgjh_djb");
    s.title = QStringLiteral("[bTitle]");
    s.rangeCaption = QStringLiteral("统计日期：");
    s.variables = {QStringLiteral("bTitle"), QStringLiteral("date1"), QStringLiteral("date2")};
    s.printTime = false;
    s.columns = {
        {QStringLiteral("日期"), QStringLiteral("rq"), 20},
        {QStringLiteral("供货商名称"), QStringLiteral("ghs_name")},
        {QStringLiteral("单据号"), QStringLiteral("djh"), 28},
        {QStringLiteral("类型"), QStringLiteral("zflx"), 16},
        {QStringLiteral("应付金额"), QStringLiteral("yfje"), 22, kAmount},
        {QStringLiteral("实付金额"), QStringLiteral("sfje"), 22, kAmount},
        {QStringLiteral("操作员"), QStringLiteral("a_name"), 16},
        {QStringLiteral("备注"), QStringLiteral("dnote")},
    };
    s.totals = {{QStringLiteral("应付合计金额："), QStringLiteral("yfje")},
                {QStringLiteral("实付合计金额："), QStringLiteral("sfje")},
                {QStringLiteral("欠款合计金额："), QStringLiteral("wfje")}};
    return s;
}

// Quantity and total amount sum under their columns, and a record count follows. The stock
// quantity is formatted but not summed.
ListLayoutSpec purchaseSummary()
{
    ListLayoutSpec s;
    s.name = QStringLiteral("cgjh_hzb");
    s.title = QStringLiteral("商品采购进货汇总表");
    s.rangeCaption = QStringLiteral("查询日期：");
    s.variables = {QStringLiteral("date1"), QStringLiteral("date2")};
    s.rowCount = true;
    s.columns = {
        {QStringLiteral("商品编号"), QStringLiteral("g_sn"), 22},
        {QStringLiteral("商品名称"), QStringLiteral("g_name")},
        {QStringLiteral("单位"), QStringLiteral("dw_name"), 12},
        {QStringLiteral("数量"), QStringLiteral("sl"), 20, kQuantity, true},
        {QStringLiteral("总金额"), QStringLiteral("zje"), 24, kAmount, true},
        {QStringLiteral("库存数量"), QStringLiteral("g_kc"), 20, kQuantity},
        {QStringLiteral("规格型号"), QStringLiteral("gg_name"), 22},
        {QStringLiteral("颜色"), QStringLiteral("color_name"), 14},
    };
    return s;
}

// This list has the same summary shape as purchaseSummary, over receipt lines: the quantity and
// amount sum under their columns, and a record count follows.
ListLayoutSpec purchaseDetail()
{
    ListLayoutSpec s;
    s.name = QStringLiteral("cgjh_mxb");
    s.title = QStringLiteral("商品采购进货明细表");
    s.rangeCaption = QStringLiteral("查询日期：");
    s.variables = {QStringLiteral("date1"), QStringLiteral("date2")};
    s.rowCount = true;
    s.columns = {
        {QStringLiteral("开单日期"), QStringLiteral("gl_kdrq"), 20},
        {QStringLiteral("进货单号"), QStringLiteral("gl_djh"), 28},
        {QStringLiteral("商品名称"), QStringLiteral("g_name")},
        {QStringLiteral("单价"), QStringLiteral("gl_dj"), 18, kAmount},
        {QStringLiteral("数量"), QStringLiteral("gl_sl"), 16, kQuantity, true},
        {QStringLiteral("总金额"), QStringLiteral("gl_zje"), 22, kAmount, true},
        {QStringLiteral("单位"), QStringLiteral("dw_name"), 10},
        {QStringLiteral("规格型号"), QStringLiteral("gg_name"), 18},
        {QStringLiteral("颜色"), QStringLiteral("color_name"), 12},
    };
    return s;
}

// With no range, the head line shows the goods class variable at the left, opposite the print
// time.
ListLayoutSpec goodsList()
{
    ListLayoutSpec s;
    s.name = QStringLiteral("spxxgl_list");
    s.title = QStringLiteral("配件基本信息");
    s.headLine = QStringLiteral("商品类别：[goodsclass]");
    s.variables = {QStringLiteral("goodsclass")};
    s.columns = {
        {QStringLiteral("配件编号"), QStringLiteral("g_sn"), 22},
        {QStringLiteral("配件名称"), QStringLiteral("g_name")},
        {QStringLiteral("配件类别"), QStringLiteral("gc_name"), 26},
        {QStringLiteral("单位"), QStringLiteral("dw_name"), 12},
        {QStringLiteral("产品规格"), QStringLiteral("gg_name"), 26},
        {QStringLiteral("产品产地"), QStringLiteral("g_sccs"), 26},
        {QStringLiteral("备注"), QStringLiteral("g_bz"), 30},
    };
    return s;
}

namespace {
// Builds field names by joining the prefix and a suffix; for example, the prefix ghs gives
// ghs_name, ghs_lxr and so on. The print line shows the date only, and the address column takes
// the rest of the width.
ListLayoutSpec partnerList(const QString &name, const QString &title, const QString &prefix, const QString &nameCaption)
{
    const auto col = [&prefix](const char *suffix) { return prefix + QLatin1String(suffix); };
    ListLayoutSpec s;
    s.name = name;
    s.title = title;
    s.printDateOnly = true;
    s.columns = {
        {nameCaption, col("_name"), 42},
        {QStringLiteral("联系人"), col("_lxr"), 20},
        {QStringLiteral("联系电话"), col("_tele"), 30},
        {QStringLiteral("联系地址"), col("_address")},
        {QStringLiteral("备注"), col("_note"), 40},
    };
    return s;
}
} // namespace

ListLayoutSpec supplierList()
{
    return partnerList(QStringLiteral("ghsgl_list"), QStringLiteral("供货商信息"), QStringLiteral("ghs"),
                       QStringLiteral("供货商名称"));
}

ListLayoutSpec customerList()
{
    return partnerList(QStringLiteral("khgl_list"), QStringLiteral("客户信息"), QStringLiteral("kh"),
                       QStringLiteral("客户名称"));
}

// The order here is the order in which layouts() builds and returns the lists.
QVector<ListLayoutSpec> all()
{
    return {purchasePending(), purchaseDocuments(), purchaseSummary(), purchaseDetail(),
            goodsList(),       supplierList(),      customerList()};
}

ReportTemplate priceTags()
{
    // A4 printable 190 x 277 mm: two columns of 95 mm, four lines of 67.5 mm above the page
    // footer, eight tags a page. Each tag is a 92 x 66 mm frame with the goods' barcode at
    // its foot.
    constexpr double kTagWidth = 92;
    constexpr double kLabel = 16;
    constexpr double kCell = 6.5;
    // Wraps a field name into a cell expression over the voucher dataset; for example,
    // field("g_sn") gives [ds."g_sn"].
    const auto field = [](const char *name) { return QStringLiteral("[%1.\"%2\"]").arg(kVoucherDataset, QLatin1String(name)); };

    ReportTemplate t;
    t.name = kPriceTagsName;
    t.datasets.push_back({kVoucherDataset,
                          {QStringLiteral("company"), QStringLiteral("g_name"), QStringLiteral("g_sn"),
                           QStringLiteral("gg_name"), QStringLiteral("dw_name"), QStringLiteral("g_sj"),
                           QStringLiteral("g_sptm")}});
    // The band is 1.5 mm taller than the 66 mm frame, which leaves a gap between the rows of tags.
    ReportBand &tag = t.addBand(BandType::MasterData, 67.5, kVoucherDataset);
    tag.columns = 2;

    ReportObject frame;
    frame.kind = ReportObject::Kind::Frame;
    frame.rect = QRectF(0, 0, kTagWidth, 66);
    frame.lineWidth = 0.4;
    tag.objects.push_back(frame);
    // The company name and heading are inset 2 mm from each side of the frame.
    ReportObject company = text(2, 1, kTagWidth - 4, 6, field("company"), Qt::AlignCenter);
    company.font.size = 11;
    company.font.bold = true;
    tag.objects.push_back(company);
    ReportObject heading = text(2, 7, kTagWidth - 4, 7, QStringLiteral("标价签"), Qt::AlignCenter);
    heading.font.size = 16;
    heading.font.bold = true;
    tag.objects.push_back(heading);

    const double left = 2;
    const double valueX = left + kLabel;
    // The value cells start 18 mm in and are 72 mm wide, ending 2 mm inside the frame's right
    // edge.
    const double valueWidth = kTagWidth - 2 - valueX;
    // Adds a 16 mm boxed label cell followed by a value cell that spans the rest of the row, both
    // of height h.
    const auto row = [&](double y, double h, const QString &label, const QString &value) {
        tag.objects.push_back(text(left, y, kLabel, h, label, Qt::AlignCenter, FrameAll));
        tag.objects.push_back(text(valueX, y, valueWidth, h, value, Qt::AlignLeft | Qt::AlignVCenter, FrameAll));
    };
    // The first row starts just below the heading, which ends at 14 mm.
    double y = 14.5;
    row(y, kCell, QStringLiteral("品名"), field("g_name"));
    y += kCell;
    row(y, kCell, QStringLiteral("货号"), field("g_sn"));
    y += kCell;
    row(y, kCell, QStringLiteral("规格"), field("gg_name"));
    y += kCell;
    // 单位 and 等级 share a line; 等级 and 产地 are left blank, to be filled in by hand.
    const double half = valueWidth / 2;
    tag.objects.push_back(text(left, y, kLabel, kCell, QStringLiteral("单位"), Qt::AlignCenter, FrameAll));
    tag.objects.push_back(text(valueX, y, half - kLabel, kCell, field("dw_name"), Qt::AlignLeft | Qt::AlignVCenter, FrameAll));
    tag.objects.push_back(text(valueX + half - kLabel, y, kLabel, kCell, QStringLiteral("等级"), Qt::AlignCenter, FrameAll));
    tag.objects.push_back(text(valueX + half, y, valueWidth - half, kCell, QString(), Qt::AlignLeft | Qt::AlignVCenter, FrameAll));
    y += kCell;
    row(y, kCell, QStringLiteral("产地"), QString());
    y += kCell;
    // After five 6.5 mm rows the price row starts at y 47 and is taller, to fit its larger font.
    tag.objects.push_back(text(left, y, kLabel, 8.5, QStringLiteral("单价"), Qt::AlignCenter, FrameAll));
    ReportObject price = text(valueX, y, valueWidth, 8.5, QStringLiteral("￥") + field("g_sj"),
                              Qt::AlignLeft | Qt::AlignVCenter, FrameAll);
    price.font.size = 14;
    price.font.bold = true;
    // Uses the amount format name, so the price follows the amount decimal setting.
    price.format = QStringLiteral("amount");
    tag.objects.push_back(price);
    y += 8.5;
    // Goods without a barcode leave this space blank.
    ReportObject barcode;
    barcode.kind = ReportObject::Kind::Barcode;
    barcode.name = QStringLiteral("Barcode1");
    // The price row ends at y 55.5, so the barcode is 88 mm wide and 9.5 mm tall, leaving 0.5 mm
    // above and below inside the frame.
    barcode.rect = QRectF(left, y + 0.5, kTagWidth - 2 * left, 66 - y - 1);
    barcode.text = field("g_sptm");
    tag.objects.push_back(barcode);

    ReportBand &footer = t.addBand(BandType::PageFooter, 7);
    footer.objects.push_back(text(0, 1, t.printableWidth(), 6, QStringLiteral("第 [PAGE#] 页  共  [TOTALPAGES#]  页"),
                                  Qt::AlignCenter));
    return t;
}

// The lists are built first, in the order of all(), and the price tags come last.
QVector<ReportTemplate> layouts()
{
    QVector<ReportTemplate> out;
    for (const ListLayoutSpec &spec : all())
        out.push_back(ListLayout::build(spec));
    out.push_back(priceTags());
    return out;
}

} // namespace builtinlists

} // namespace jxc
