/*
 * Builds the entry terms for the trade and department kinds and answers whether a goods may go on
 * a document. offers looks for one earlier line of the goods among the offer kind's lines, joined
 * to their headers and, when asked, kept to the same partner. tradeTerms and departmentTerms fill
 * only the captions and defaults they are given; every other field keeps its default.
 */
#include "docflow/entry_terms.h"

#include "db/datamodule.h"

namespace jxc {

bool GoodsOffer::offers(const QString &goods, const QString &partner) const
{
    // With no kind named, or restrict saying no, every goods is offered and the database is not
    // asked.
    if (!narrowed())
        return true;
    // Only whether a line exists matters, so one row is enough; lines reach their header through
    // the shared gl_djh.
    QString sql = QStringLiteral("select top 1 b.g_sn from %1 b,%2 c where b.gl_djh=c.gl_djh and b.g_sn=?").arg(from.lineTable, from.headTable);
    QVariantList params{goods};
    if (byPartner()) {
        sql += QStringLiteral(" and c.%1=?").arg(from.partnerCol);
        params << partner;
    }
    // A row found gives its g_sn as text, so non-empty text means the goods was offered.
    return !getSqlValue(sql, params).isEmpty();
}

EntryTerms tradeTerms(const QString &caption, const QString &noPartnerMsg, const QString &partnerCaption, const QString &dateCaption,
                      const QString &payableCaption, const QString &paidCaption,
                      std::function<double(const QString &goods, bool newLine)> defaultPrice, std::function<QString()> defaultPartner)
{
    // overStockMsg, zeroStockMsg, priceEditable and offer are left unset, so trade kinds run no
    // stock tests, always take a typed price and offer every goods.
    EntryTerms t;
    t.caption = caption;
    t.auditRightName = QStringLiteral("单据审核");
    t.auditDialog = true;
    t.noPartnerMsg = noPartnerMsg;
    t.partnerCaption = partnerCaption;
    t.dateCaption = dateCaption;
    t.qtyCaption = QStringLiteral("数量");
    t.amountCaption = QStringLiteral("总金额");
    t.payableCaption = payableCaption;
    t.paidCaption = paidCaption;
    t.defaultPrice = std::move(defaultPrice);
    t.defaultPartner = std::move(defaultPartner);
    return t;
}

QString firstDepartment()
{
    return getSqlValue(QStringLiteral("select top 1 de_sn from jxc_dept order by id"));
}

EntryTerms departmentTerms(const QString &caption, const QString &noPartnerMsg, const QString &partnerCaption,
                           const QString &qtyCaption, const QString &amountCaption)
{
    // auditDialog stays false and paidCaption and defaultPrice stay unset: these kinds take no
    // payment and price no line by default.
    EntryTerms t;
    t.caption = caption;
    t.auditRightName = caption + QStringLiteral("审核");
    t.noPartnerMsg = noPartnerMsg;
    t.partnerCaption = partnerCaption;
    t.dateCaption = QStringLiteral("开单日期");
    t.qtyCaption = qtyCaption;
    t.amountCaption = amountCaption;
    t.payableCaption = QStringLiteral("总金额");
    // The function itself is stored, so the first department is looked up each time a window opens
    // rather than once here.
    t.defaultPartner = firstDepartment;
    return t;
}

} // namespace jxc
