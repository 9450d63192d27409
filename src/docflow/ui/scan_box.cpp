/*
 * Turns one barcode into a document line. BarcodeScan::scan runs the entry checks in turn, then
 * either adds one to the goods' existing line or writes a new line through the flow, and reports
 * the outcome as a ScanResult. ScanBox wraps it in a line edit and, on each Enter, asks its number
 * and partner callbacks for the current document. It then shows either the goods with its new
 * quantity or the refusal.
 */
#include "docflow/ui/scan_box.h"

#include "common/services.h"
#include "db/datamodule.h"
#include "db/number_text.h"
#include "db/sql_error.h"
#include "ui/message_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace jxc {

namespace {
Database &books()
{
    return F_DataModule->ADOConn;
}

ScanResult refused(const QString &message)
{
    ScanResult r;
    r.message = message;
    return r;
}
} // namespace

BarcodeScan::BarcodeScan(const DocumentFlow &flow, const DocWindowConfig &config)
    : m_flow(flow)
    , m_cfg(config)
{
}

QString BarcodeScan::unknownCode(const QString &code)
{
    return QStringLiteral("没有条码为“%1”的商品！").arg(code);
}

ScanResult BarcodeScan::scan(const QString &typed, const QString &number, const QString &partner) const
{
    const QString code = typed.trimmed();
    // A blank code, or no document yet, gives an empty result: not added and no message, so
    // nothing is shown.
    if (code.isEmpty() || number.isEmpty())
        return {};
    const DocKind &k = m_flow.kind();
    // The rights that open the window.
    if (!checkRight(k.rightsColumn, k.entryRight) && !checkRight(k.rightsColumn, k.auditRight))
        return refused(QStringLiteral("您没有权限进行%1！").arg(m_cfg.caption));
    if (m_cfg.partnerBeforeGoods && partner.isEmpty())
        return refused(m_cfg.noPartnerMsg);

    // An enabled goods wins over a disabled one that holds the same code in older books.
    const Recordset goods = books().query(QStringLiteral("select top 1 g_sn,g_name,g_kc,g_jy from jxc_goods "
                                                         "where g_sptm=? and g_sn<>'00000000' order by g_jy,id"),
                                          {code});
    if (goods.recordCount() == 0)
        return refused(unknownCode(code));
    ScanResult r;
    r.goods = goods.cellText(0, 0);
    r.goodsName = goods.cellText(0, 1);
    const double stock = goods.cellText(0, 2).toDouble();
    // Both "True" and "1" in g_jy count as disabled.
    if (goods.cellText(0, 3) == u"True" || goods.cellText(0, 3) == u"1")
        return refused(QStringLiteral("商品“%1”已禁用，不能开单！").arg(r.goodsName));
    if (!m_cfg.add.offer.offers(r.goods, partner))
        return refused(QStringLiteral("商品“%1”不在本单据可选的商品中！").arg(r.goodsName));
    // The zero-stock test runs only for kinds that set a message, and it uses the stock read from
    // g_kc above.
    if (!m_cfg.add.zeroStockMsg.isEmpty() && !DocumentFlow::mayIssue(stock))
        return refused(m_cfg.add.zeroStockMsg);

    // The goods' line on the document gets one more; else a new line at the usual price.
    const QString price = k.priceCol.isEmpty() ? QStringLiteral("0") : k.priceCol;
    // A kind without a price or rate column reads the constants 0 and 1 in their place, so one
    // statement serves every kind.
    const QString rate = k.rateCol.isEmpty() ? QStringLiteral("1") : k.rateCol;
    const Recordset line = books().query(QStringLiteral("select top 1 id,%1 as dj,%2 as sl,%3 as dzl from %4 "
                                                        "where gl_djh=? and g_sn=? order by id")
                                             .arg(price, k.qtyCol, rate, k.lineTable),
                                         {number, r.goods});
    const bool existing = line.recordCount() > 0;
    LineValues v;
    if (existing) {
        v.price = line.cellText(0, 1).toDouble();
        // An existing line keeps its price and rate; only the quantity grows, for example from 3
        // to 4.
        v.qty = line.cellText(0, 2).toDouble() + 1;
        v.rate = line.cellText(0, 3).toDouble();
    } else {
        // The configured price function is called with true; without one, the new line is priced
        // 0.
        v.price = m_cfg.line.defaultPrice ? m_cfg.line.defaultPrice(r.goods, true) : 0;
        v.qty = 1;
    }
    // The limit compares the line's whole quantity after the scan with the stock: with stock 3 and
    // a line of 3, the fourth scan is refused unless negative stock is allowed.
    if (!m_cfg.line.overStockMsg.isEmpty() && v.qty > stock && !DocumentFlow::negativeStockAllowed())
        return refused(m_cfg.line.overStockMsg);
    try {
        // An existing line is rewritten by its id, and a new one passes id 0; a database refusal
        // here becomes the message.
        m_flow.putLine(existing ? LineTarget::EntryLine : LineTarget::NewLine, number,
                       existing ? line.cellText(0, 0).toLongLong() : 0, r.goods, v);
    } catch (const SqlError &e) {
        return refused(e.message());
    }
    r.added = true;
    r.qty = v.qty;
    return r;
}

ScanBox::ScanBox(const DocumentFlow &flow, const DocWindowConfig &config, std::function<QString()> number,
                 std::function<QString()> partner, QWidget *parent)
    : QWidget(parent)
    , m_scan(flow, config)
    , m_number(std::move(number))
    , m_partner(std::move(partner))
    , m_edit(new QLineEdit(this))
    , m_last(new QLabel(this))
{
    setObjectName(QStringLiteral("scanBox"));
    m_edit->setObjectName(QStringLiteral("tScan"));
    m_edit->setPlaceholderText(QStringLiteral("扫描或输入商品条码后回车"));
    m_edit->setMaxLength(64);
    m_edit->setMinimumWidth(180);
    m_last->setObjectName(QStringLiteral("lScan"));
    auto *caption = new QLabel(QStringLiteral("扫描条码："), this);
    caption->setBuddy(m_edit);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(caption);
    lay->addWidget(m_edit);
    lay->addWidget(m_last, 1);
    connect(m_edit, &QLineEdit::returnPressed, this, &ScanBox::scanTyped);
}

void ScanBox::focusBox()
{
    m_edit->setFocus(Qt::OtherFocusReason);
    m_edit->selectAll();
}

void ScanBox::scanTyped()
{
    const QString code = m_edit->text().trimmed();
    if (code.isEmpty())
        return;
    ScanResult r;
    try {
        // The goods and line queries lie outside scan's own try, so their errors are caught here
        // and shown as a refusal.
        r = m_scan.scan(code, m_number(), m_partner());
    } catch (const SqlError &e) {
        r = refused(e.message());
    }
    if (!r.added) {
        m_last->clear();
        if (!r.message.isEmpty())
            showMsg(r.message, this);
        focusBox(); // the next scan replaces the refused code
        return;
    }
    // On success the box is emptied rather than selected, and it keeps the focus for the next
    // code.
    m_edit->clear();
    m_last->setText(QStringLiteral("%1　数量：%2").arg(r.goodsName, numberText(r.qty)));
    emit lineAdded(r);
    m_edit->setFocus(Qt::OtherFocusReason);
}

} // namespace jxc
