/*
 * Turns a VoucherSpec into a ReportTemplate. build declares the spec's variables and its line
 * dataset, then lays out the bands from top to bottom. The report title band holds the heading,
 * the number and date, and either the buyer and seller blocks or a department line. The column
 * header and master data bands get one cell per column. The summary band holds totals, note, money
 * and signature rows, and a page footer closes the page. Positions accumulate in a running x or y,
 * in the units of the column widths.
 */
#include "ui/voucher_layout.h"

namespace jxc {

namespace {
constexpr double kRow = 7;        // line table rows
constexpr double kBlockRow = 7;   // rows of the partner blocks
constexpr double kCaption = 10;   // width of the two-line block captions

// Dataset field reference: field("gl_djh") gives [frxDBDataset1."gl_djh"].
QString field(const QString &name)
{
    return QStringLiteral("[%1.\"%2\"]").arg(kVoucherDataset, name);
}

// Total of a field over the band named MasterData1, e.g.
// [SUM(<frxDBDataset1."jh_sl">,MasterData1)].
QString sumOf(const QString &name)
{
    return QStringLiteral("[SUM(<%1.\"%2\">,MasterData1)]").arg(kVoucherDataset, name);
}

ReportObject text(double x, double y, double w, double h, const QString &content,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, int frame = 0)
{
    ReportObject o;
    o.kind = ReportObject::Kind::Text;
    o.rect = QRectF(x, y, w, h);
    o.text = content;
    o.align = align;
    o.frame = frame;
    return o;
}

// A block of one side of the trade: the caption "购货" over "单位" and three framed rows.
void partyBlock(ReportBand &band, double x, double y, double w, const QString &caption, const QStringList &rows)
{
    // The caption cell spans three block rows whatever the number of rows passed. Both callers
    // pass three, so caption and rows end at the same height, 21.
    band.objects.push_back(text(x, y, kCaption, 3 * kBlockRow, caption, Qt::AlignCenter, FrameAll));
    for (int i = 0; i < rows.size(); ++i)
        band.objects.push_back(text(x + kCaption, y + i * kBlockRow, w - kCaption, kBlockRow, rows[i],
                                    Qt::AlignLeft | Qt::AlignVCenter, FrameAll));
}

QStringList companyRows()
{
    return {QStringLiteral("单位名称：[comName]"), QStringLiteral("地址：[comAddress]"),
            QStringLiteral("电话：[comTele]")};
}

// Uses the prefix ghs for suppliers and kh for any other party. build calls this only for
// suppliers and customers.
QStringList partnerRows(const VoucherSpec &spec)
{
    const bool supplier = spec.party == VoucherParty::Supplier;
    const QString p = supplier ? QStringLiteral("ghs") : QStringLiteral("kh");
    return {(supplier ? QStringLiteral("供货商名称：") : QStringLiteral("客户名称：")) + QStringLiteral("[%1Name]").arg(p),
            QStringLiteral("地址：[%1Address]").arg(p),
            QStringLiteral("联系人：[%1Lxr]　　联系电话：[%1Tele]").arg(p)};
}
} // namespace

ReportTemplate VoucherLayout::build(VoucherKind kind)
{
    return build(voucherSpec(kind));
}

ReportTemplate VoucherLayout::build(const VoucherSpec &spec)
{
    ReportTemplate t;
    t.name = spec.title;
    const double width = t.printableWidth();
    for (const QString &v : spec.variables)
        t.variables.push_back({v, QString()});
    t.datasets.push_back({kVoucherDataset, voucherLineFields(spec)});

    // ---- title, number, date, the two sides
    ReportBand &title = t.addBand(BandType::ReportTitle, 0);
    ReportObject heading = text(0, 0, width, 11, spec.title, Qt::AlignCenter);
    heading.font.size = 18;
    heading.font.bold = true;
    title.objects.push_back(heading);
    title.objects.push_back(text(0, 12, width / 2, 7, QStringLiteral("单号：") + field(QStringLiteral("gl_djh"))));
    title.objects.push_back(text(width / 2, 12, width / 2, 7, QStringLiteral("开单日期：[jhDate]"),
                                 Qt::AlignRight | Qt::AlignVCenter));
    // The heading (0 to 11) and the number/date row (12 to 19) leave the blocks to start at 20.
    // Two partner blocks add 3×7+2, for a title band of 43; a department line gives 28; stock
    // taking stays at 20.
    double y = 20;
    if (spec.party == VoucherParty::Supplier || spec.party == VoucherParty::Customer) {
        const QStringList company = companyRows(), partner = partnerRows(spec);
        // partyBuys decides the partner's side. For a sale the customer fills the buyer block (购货)
        // and the company the seller block; for a purchase receipt the supplier is the seller.
        partyBlock(title, 0, y, width / 2, QStringLiteral("购货\n单位"), spec.partyBuys ? partner : company);
        partyBlock(title, width / 2, y, width / 2, QStringLiteral("销货\n单位"), spec.partyBuys ? company : partner);
        y += 3 * kBlockRow + 2;
    } else if (spec.party == VoucherParty::Department) {
        title.objects.push_back(text(0, y, width, 7, spec.partyCaption + QStringLiteral("[deName]")));
        y += 8;
    }
    title.height = y;

    // ---- line table (bands are filled first: adding a band moves the others)
    ReportBand header, master, summary;
    double x = 0;
    for (const VoucherColumn &c : spec.columns) {
        ReportObject h = text(x, 0, c.width, kRow, c.caption, Qt::AlignCenter, FrameAll);
        h.font.bold = true;
        header.objects.push_back(h);
        const bool numeric = !c.format.isEmpty();
        // An empty field means the line-number column, centred. Any column with a format is
        // right-aligned as a number, and the rest are left-aligned.
        ReportObject cell = text(x, 0, c.width, kRow, c.field.isEmpty() ? QStringLiteral("[Line#]") : field(c.field),
                                 c.field.isEmpty() ? Qt::AlignCenter
                                 : numeric         ? Qt::AlignRight | Qt::AlignVCenter
                                                   : Qt::AlignLeft | Qt::AlignVCenter,
                                 FrameAll);
        cell.format = c.format;
        master.objects.push_back(cell);
        x += c.width;
    }

    // ---- totals, note, amounts, signatures
    double totalX = 0, captionWidth = 0;
    bool beforeSums = true;
    // Columns before the first summed one merge into one 合计 cell. Summed columns get their SUM,
    // and unsummed ones after them get an empty framed cell. For the purchase receipt, 合计 is 142
    // wide (10+38+24+12+24+14+20), the quantity sum sits at 142 and the amount sum at 162. When
    // the first column is summed, no 合计 cell is drawn.
    for (const VoucherColumn &c : spec.columns) {
        if (c.sum) {
            if (beforeSums && captionWidth > 0)
                summary.objects.push_back(text(0, 0, captionWidth, kRow, QStringLiteral("合计"), Qt::AlignCenter, FrameAll));
            beforeSums = false;
            ReportObject s = text(totalX, 0, c.width, kRow, sumOf(c.field), Qt::AlignRight | Qt::AlignVCenter, FrameAll);
            s.format = c.format;
            summary.objects.push_back(s);
        } else if (beforeSums) {
            captionWidth += c.width;
        } else {
            summary.objects.push_back(text(totalX, 0, c.width, kRow, QString(), Qt::AlignCenter, FrameAll));
        }
        totalX += c.width;
    }
    // Below the totals row, the note goes at 7 and the money row at 14 when the spec has a payable
    // caption, then a gap of 2 before the signature row. A trade voucher's band is 23+7 = 30 high;
    // a department or stock-taking voucher's is 16+7 = 23.
    y = kRow;
    summary.objects.push_back(text(0, y, width, kRow, QStringLiteral("备注：[Note]"), Qt::AlignLeft | Qt::AlignVCenter, FrameAll));
    y += kRow;
    if (!spec.payableCaption.isEmpty()) {
        summary.objects.push_back(text(0, y, width / 2, kRow, spec.payableCaption + QStringLiteral("[yf]"),
                                       Qt::AlignLeft | Qt::AlignVCenter, FrameAll));
        summary.objects.push_back(text(width / 2, y, width / 2, kRow, spec.paidCaption + QStringLiteral("[sf]"),
                                       Qt::AlignLeft | Qt::AlignVCenter, FrameAll));
        y += kRow;
    }
    y += 2;
    // Operator, signature caption and print date share the row in thirds of the width.
    summary.objects.push_back(text(0, y, width / 3, kRow, QStringLiteral("操作员：") + field(QStringLiteral("a_name"))));
    summary.objects.push_back(text(width / 3, y, width / 3, kRow, spec.signatureCaption));
    summary.objects.push_back(text(2 * width / 3, y, width / 3, kRow, QStringLiteral("打印日期：[Date]"),
                                   Qt::AlignRight | Qt::AlignVCenter));
    // Only now are the bands added, each taking the objects built above; the master band is bound
    // to the line dataset.
    t.addBand(BandType::ColumnHeader, kRow).objects = std::move(header.objects);
    t.addBand(BandType::MasterData, kRow, kVoucherDataset).objects = std::move(master.objects);
    t.addBand(BandType::Summary, y + kRow).objects = std::move(summary.objects);

    // Added last, after the summary band.
    ReportBand &footer = t.addBand(BandType::PageFooter, 7);
    footer.objects.push_back(text(0, 1, width, 6, QStringLiteral("第 [Page#] 页 共 [TotalPages#] 页"), Qt::AlignCenter));
    return t;
}

} // namespace jxc
