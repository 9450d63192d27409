/*
 * Builds the SQL behind the receivable and payable ledger views and runs it on the data module's
 * connection. make fills a LedgerViewSpec for one side. customers() and suppliers() each keep one
 * instance built on first use, and LedgerViews points at that instance without owning it.
 * detailSql joins two kinds of row with a union: an opening line per partner that carries the
 * balance at the end of the day before `from`, and that partner's own rows in the range.
 * summarySql folds the same data into one line per partner. detail and summary only bind and
 * execute those statements, so the *Sql methods can also be handed to another runner.
 */
#include "accounts/account_views.h"

#include "db/datamodule.h"

namespace jxc {

namespace {

// F_DataModule is dereferenced here, so it must be set up before any view is read; every statement
// in this file runs on this one connection.
Database &books()
{
    return F_DataModule->ADOConn;
}

// Picks every text, the right number and the picker filter fields for one side from the single
// flag.
LedgerViewSpec make(bool customers)
{
    LedgerViewSpec s;
    s.partner = customers ? PartnerKind::customer() : PartnerKind::supplier();
    s.windowName = customers ? QStringLiteral("TF_Yskgl") : QStringLiteral("TF_Yfkgl");
    s.caption = customers ? QStringLiteral("应收款管理") : QStringLiteral("应付款管理");
    s.right = customers ? 3 : 6;
    s.openingText = customers ? QStringLiteral("期初应收") : QStringLiteral("期初应付");
    s.codeCaption = customers ? QStringLiteral("客户编号") : QStringLiteral("供货商编号");
    s.nameCaption = customers ? QStringLiteral("客户名称") : QStringLiteral("供货商名称");
    s.fkfsCaption = customers ? QStringLiteral("收款方式") : QStringLiteral("付款方式");
    // Copied from openingText, so the detail's opening line and its column heading always show the
    // same words.
    s.openingCaption = s.openingText;
    s.owedCaption = customers ? QStringLiteral("本期应收") : QStringLiteral("本期应付");
    s.paidCaption = customers ? QStringLiteral("本期已收") : QStringLiteral("本期已付");
    s.closingCaption = customers ? QStringLiteral("期末应收") : QStringLiteral("期末应付");
    s.owedSumCaption = customers ? QStringLiteral("应收金额") : QStringLiteral("应付金额");
    s.paidSumCaption = customers ? QStringLiteral("已收金额") : QStringLiteral("已付金额");
    s.detailTitle = customers ? QStringLiteral("应收款明细表") : QStringLiteral("应付款明细表");
    s.summaryTitle = customers ? QStringLiteral("应收款汇总表") : QStringLiteral("应付款汇总表");
    s.owedTotal = customers ? QStringLiteral("本期应收合计：") : QStringLiteral("本期付收合计：");
    s.paidTotal = customers ? QStringLiteral("本期已收合计：") : QStringLiteral("本期已付合计：");
    // Customers are filtered on two fields, suppliers on three, one of which is the supplier's
    // code.
    s.pickerFilter = customers ? QStringList{QStringLiteral("kh_name"), QStringLiteral("kh_jm")}
                               : QStringList{QStringLiteral("ghs_name"), QStringLiteral("ghs_jm"), QStringLiteral("ghs_sn")};
    return s;
}

// The balance of the partner b at the end of the day before the range: its last row by
// date, then id (a back-dated row has a greater id than rows dated after it).
const QString kBalanceBefore = QStringLiteral(
    "(select top 1 c.k_ljje from jxc_ysyfk c where c.k_type=? and c.k_ghskh=b.%1 and c.k_rq<? "
    "order by c.k_rq desc,c.id desc)");
// Same subquery as kBalanceBefore, but it yields the row's id. The detail then joins that row and
// reads its k_ljje as the opening balance. %1 is the partner table's code column, and the two ?
// take the type and `from`.
const QString kLastRowBefore = QStringLiteral(
    "(select top 1 c.id from jxc_ysyfk c where c.k_type=? and c.k_ghskh=b.%1 and c.k_rq<? "
    "order by c.k_rq desc,c.id desc)");

} // namespace

// A function-local static is built once on the first call, and the reference stays valid for the
// whole program. This lets LedgerViews and the window factories keep pointers to it.
const LedgerViewSpec &LedgerViewSpec::customers()
{
    static const LedgerViewSpec s = make(true);
    return s;
}

const LedgerViewSpec &LedgerViewSpec::suppliers()
{
    static const LedgerViewSpec s = make(false);
    return s;
}

// Only the address is stored, so spec must outlive this object; the statics from customers() and
// suppliers() do.
LedgerViews::LedgerViews(const LedgerViewSpec &spec)
    : m_spec(&spec)
{
}

// The first branch pairs each partner in table b with the row whose id kLastRowBefore returns. A
// partner with no row before `from` gets a null there, matches nothing and so gets no opening
// line. The second branch lists the partner's own rows in the range. The outer select orders the
// two branches together.
BoundSql LedgerViews::detailSql(const QString &from, const QString &to, const QString &partner) const
{
    const PartnerKind &p = m_spec->partner;
    const QString code = p.prefix + QStringLiteral("_sn");
    const QString name = m_spec->nameField();
    const QString type = p.type;
    BoundSql b;
    // k_line puts the opening line before the rows of the range's first day. The opening line
    // has no flag: null, which the entries' integer k_flag takes in the union on every engine.
    b.sql = QStringLiteral("select * from (select a.id,a.k_ghskh,'' as a_name,'' as u_sn,? as k_fkfs,0 as k_sfje,"
                           "0 as k_yhje,a.k_ljje as k_qcje,a.k_ljje,0 as k_yfje,'' as k_type,? as k_djlx,? as k_djtxt,"
                           "'' as k_note,null as k_flag,? as k_rq,'' as gl_djh,b.%1,0 as k_line from %2 b,jxc_ysyfk a "
                           "where a.id=%3 ")
                .arg(name, p.table, kLastRowBefore.arg(code));
    // Order follows the ? in the text: k_fkfs, k_djlx and k_djtxt all show openingText, then k_rq
    // is `from`, then the subquery's type and `from`.
    b.params = {m_spec->openingText, m_spec->openingText, m_spec->openingText, from, type, from};
    // This filter belongs to the opening branch, so it is appended before the union and its ?
    // follows the first six.
    if (!partner.isEmpty()) {
        b.sql += QStringLiteral("and b.%1=? ").arg(code);
        b.params << partner;
    }
    b.sql += QStringLiteral("union all select a.id,a.k_ghskh,a.a_name,a.u_sn,a.k_fkfs,a.k_sfje,a.k_yhje,a.k_qcje,"
                            "a.k_ljje,a.k_yfje,a.k_type,a.k_djlx,a.k_djtxt,a.k_note,a.k_flag,a.k_rq,a.gl_djh,b.%1,"
                            "1 as k_line from jxc_ysyfk a,%2 b where a.k_ghskh=b.%3 and a.k_type=? and a.k_rq>=? and "
                            "a.k_rq<=? ")
                 .arg(name, p.table, code);
    // Adding the time of day to `to` keeps rows stamped later on the last day. Compared with the
    // bare date, a row at noon on `to` would fall outside the range.
    b.params << type << from << to + QStringLiteral(" 23:59:59");
    if (!partner.isEmpty()) {
        b.sql += QStringLiteral("and a.k_ghskh=? ");
        b.params << partner;
    }
    // Within a partner, k_line 0 sorts the opening line ahead of the rows dated `from`. id then
    // keeps rows of one day in the order they were entered.
    b.sql += QStringLiteral(") order by k_ghskh,k_rq,k_line,id");
    return b;
}

Recordset LedgerViews::detail(const QString &from, const QString &to, const QString &partner) const
{
    const BoundSql b = detailSql(from, to, partner);
    return books().query(b.sql, b.params);
}

// qc0 is the balance at the end of the day before `from`, and nz makes it 0 for a partner with no
// earlier row. The left join keeps partners with no rows in the range, and count(a.id) counts only
// matched rows. The outer where drops partners with neither rows nor a balance. Example: qc0 100,
// qc1 0, yfje 50, sfje 30 gives qcje 100 and wfje 120.
BoundSql LedgerViews::summarySql(const QString &from, const QString &to, const QString &partner) const
{
    const PartnerKind &p = m_spec->partner;
    const QString code = p.prefix + QStringLiteral("_sn");
    const QString name = m_spec->nameField();
    BoundSql b;
    // The closing balance is what was brought in plus what the range owed less what it paid:
    // the opening balance is part of it.
    b.sql = QStringLiteral("select k_ghskh,%1,qc0+qc1 as qcje,yfje,sfje,qc0+qc1+yfje-sfje as wfje from ("
                           "select b.%2 as k_ghskh,b.%1,nz(%3,0) as qc0,nz(sum(a.k_qcje),0) as qc1,"
                           "nz(sum(a.k_yfje),0) as yfje,nz(sum(a.k_sfje),0) as sfje,count(a.id) as n "
                           "from %4 b left join jxc_ysyfk a on (a.k_ghskh=b.%2 and a.k_type=? and a.k_rq>=? and "
                           "a.k_rq<=?) ")
                .arg(name, code, kBalanceBefore.arg(code), p.table);
    // The ? of kBalanceBefore in the select list come before the join's ?, so type and `from`
    // appear twice, in that order.
    b.params = {p.type, from, p.type, from, to + QStringLiteral(" 23:59:59")};
    if (!partner.isEmpty()) {
        // Applied to the partner table after the left join, so this keeps one partner and its
        // unmatched state alike.
        b.sql += QStringLiteral("where b.%1=? ").arg(code);
        b.params << partner;
    }
    // The name is grouped with the code: a server refuses a column neither grouped nor summed.
    b.sql += QStringLiteral("group by b.%1,b.%2) where n>0 or qc0<>0 order by k_ghskh").arg(code, name);
    return b;
}

// Runs synchronously and returns every summary line at once.
Recordset LedgerViews::summary(const QString &from, const QString &to, const QString &partner) const
{
    const BoundSql b = summarySql(from, to, partner);
    return books().query(b.sql, b.params);
}

} // namespace jxc
