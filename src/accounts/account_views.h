#pragma once

#include "db/recordset.h"
#include "master/master_result.h"
#include "master/partner_book.h"

#include <QString>

namespace jxc {

// Everything in which the receivable and the payable management views differ.
struct LedgerViewSpec {
    PartnerKind partner;
    QString windowName;     // "TF_Yskgl" / "TF_Yfkgl"
    QString caption;        // "应收款管理" / "应付款管理"
    int right = 0;          // wlzk position
    QString openingText;    // "期初应收" / "期初应付": the opening line's kind
    QString codeCaption;    // "客户编号" / "供货商编号"
    QString nameCaption;    // "客户名称" / "供货商名称"
    QString fkfsCaption;    // "收款方式" / "付款方式"
    QString openingCaption; // "期初应收" / "期初应付"
    QString owedCaption;    // "本期应收" / "本期应付"
    QString paidCaption;    // "本期已收" / "本期已付"
    QString closingCaption; // "期末应收" / "期末应付"
    QString owedSumCaption; // summary view: "应收金额" / "应付金额"
    QString paidSumCaption; // "已收金额" / "已付金额"
    QString detailTitle;    // "应收款明细表" / "应付款明细表"
    QString summaryTitle;   // "应收款汇总表" / "应付款汇总表"
    QString owedTotal;      // detail print: "本期应收合计：" / "本期付收合计："
    QString paidTotal;      // "本期已收合计：" / "本期已付合计："
    QStringList pickerFilter;

    QString nameField() const { return partner.prefix + QStringLiteral("_name"); }
    static const LedgerViewSpec &customers();
    static const LedgerViewSpec &suppliers();
};

// The receivable or payable ledger for a date range, of all partners of one side or (code
// given) of one: read only.
class LedgerViews
{
public:
    explicit LedgerViews(const LedgerViewSpec &spec);
    const LedgerViewSpec &spec() const { return *m_spec; }

    // Detail (明细表): per partner an opening line dated `from`, the balance at the end of
    // the day before (its last row before `from` by date, then id), for each partner with
    // rows before the range; then the partner's rows of the range by date and id. Fields:
    // id, k_ghskh, a_name, u_sn, k_fkfs, k_sfje, k_yhje, k_qcje, k_ljje, k_yfje, k_type,
    // k_djlx, k_djtxt, k_note, k_flag, k_rq, gl_djh and the partner's name field.
    BoundSql detailSql(const QString &from, const QString &to, const QString &partner) const;
    Recordset detail(const QString &from, const QString &to, const QString &partner) const;

    // Summary (汇总表): one line per partner with rows in the range or a balance brought
    // into it: k_ghskh, the name field, qcje (the balance brought in: the opening line's
    // balance plus opening amounts entered in the range), yfje and sfje (owed and paid in
    // the range) and wfje, the closing balance qcje + yfje - sfje.
    BoundSql summarySql(const QString &from, const QString &to, const QString &partner) const;
    Recordset summary(const QString &from, const QString &to, const QString &partner) const;

private:
    const LedgerViewSpec *m_spec;
};

} // namespace jxc
