#include "inventory/stock_taking.h"

#include "common/ledger.h"
#include "db/datamodule.h"

#include <QSet>

namespace jxc {

DocKind StockTaking::describe()
{
    DocKind k;
    k.code = QStringLiteral("kcpd");
    k.prefix = QStringLiteral("PD");
    k.headTable = QStringLiteral("jxc_kcpd");
    k.lineTable = QStringLiteral("jxc_kcpdsp");
    k.dateCol = QStringLiteral("pd_rq");
    k.noteCol = QStringLiteral("pd_note");
    k.statusCol = QStringLiteral("pd_status");
    k.checkerCol = QStringLiteral("pd_checker");
    k.checkDateCol = QStringLiteral("pd_chkrq");
    k.qtyCol = QStringLiteral("pd_sl");
    k.bookQtyCol = QStringLiteral("kc_sl");
    k.zeroQtyAllowed = true;
    k.headSums = {{QStringLiteral("pd_sl"), QStringLiteral("pd_sl")}, {QStringLiteral("kc_sl"), QStringLiteral("kc_sl")}};
    k.ledgerFlag = QStringLiteral("pd");
    k.ledgerNote = QStringLiteral("库存盘点");
    k.logSave = QStringLiteral("增加库存盘点单%1，共%2种商品");
    k.logAudit = QStringLiteral("库存盘点单通过%1审核，共%2个商品");
    k.logUnaudit = QStringLiteral("取消审核库存盘点单：%1");
    k.rightsColumn = QStringLiteral("kcgl");
    k.entryRight = 1;
    k.auditRight = 2;
    return k;
}

namespace {

// "No business after this date" holds only while no other workstation posts meanwhile. On
// the server the stock ledger is taken against new rows until this transaction ends: posts
// in progress finish first, and this test sees them; later ones wait. Stock-takings queue
// for it by a key of their own, so that two of them do not wait for each other's rows. A
// file's write transaction holds the whole set already; outside a transaction (a list that
// shows why a document may not be audited) nothing is held.
void holdLedgerDates()
{
    Database &db = F_DataModule->ADOConn;
    if (!db.onServer() || !db.inTransaction())
        return;
    db.lockKeys({QStringLiteral("pd:dates")});
    db.executeNative(QStringLiteral("LOCK TABLE jxc_goodslist IN SHARE MODE"));
}

} // namespace

// No partner, no money, no price: a counted quantity.
EntryTerms StockTaking::terms()
{
    EntryTerms t;
    t.caption = QStringLiteral("库存盘点");
    t.auditRightName = QStringLiteral("库存盘点审核");
    t.dateCaption = QStringLiteral("开单日期");
    t.qtyCaption = QStringLiteral("盘点数量");
    return t;
}

StockTaking::StockTaking()
    : DocumentFlow(describe())
{
}

void StockTaking::checkBeforeSave(const DocHeaderInput &in) const
{
    holdLedgerDates();
    // Dates compare as text; the same day does not block.
    if (!getSqlValue(QStringLiteral("select top 1 pd_rq from jxc_kcpd where pd_rq>?"), {in.date}).isEmpty())
        throw SqlError(QStringLiteral("在【%1】日期之后已有盘点单，不能再次盘点！").arg(in.date));
    if (!getSqlValue(QStringLiteral("select top 1 gl_kdrq from jxc_goodslist where gl_kdrq>?"), {in.date}).isEmpty())
        throw SqlError(QStringLiteral("在【%1】日期之后已发生业务，不能盘点！").arg(in.date));
}

bool StockTaking::movedAfter(const QString &number, QString *date) const
{
    holdLedgerDates();
    *date = getSqlValue(QStringLiteral("select pd_rq from jxc_kcpd where gl_djh=?"), {number});
    return !getSqlValue(QStringLiteral("select top 1 gl_kdrq from jxc_goodslist where gl_kdrq>? order by id"), {*date}).isEmpty();
}

QString StockTaking::auditRefusal(const QString &number) const
{
    // The document stays pending; it is said plainly that it cannot be audited.
    QString date;
    if (!movedAfter(number, &date))
        return {};
    return QStringLiteral("在【%1】日期之后已发生业务，不能盘点，该盘点单 %2 不能审核！\r\n\r\n").arg(date, number);
}

QString StockTaking::unauditRefusal(const QString &number) const
{
    QString date;
    if (!movedAfter(number, &date))
        return {};
    return QStringLiteral("在【%1】日期之后已发生业务，该盘点单 %2 不能撤销！\r\n\r\n").arg(date, number);
}

QString StockTaking::ledgerInsertSql() const
{
    return QStringLiteral(
        "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,"
        "gl_dj,gl_sl,gl_zje,gl_lr,a_name,ghs_sn,ghs_name,gg_name,color_name,"
        "gl_sysl,gl_fdmc,gl_dqkc,gl_note,gl_kc,gl_pjjj,gl_kczje,gl_checker,gl_chkrq) "
        "select 'pd' as glflag,b.gl_djh,c.pd_rq,b.g_sn,d.g_name,d.g_jm,d.dw_name,"
        "d.g_pjjj,b.pd_sl-b.kc_sl,d.g_pjjj*(b.pd_sl-b.kc_sl),0 as lr,b.a_name,d.ghs_sn,g.ghs_name,d.gg_name,d.color_name,"
        "b.pd_sl-b.kc_sl,'',0,?,0,0,0,?,? from ((jxc_kcpdsp b inner join jxc_kcpd c on b.gl_djh=c.gl_djh) "
        "inner join jxc_goods d on b.g_sn=d.g_sn) left join jxc_ghsxx g on d.ghs_sn=g.ghs_sn "
        "where b.gl_djh=? order by b.id");
}

void StockTaking::goodsOnAudit(const Recordset &line, const QString &) const
{
    // The ledger re-run puts the book figure plus the difference in its place.
    execSql(QStringLiteral("update jxc_goods set g_kc=? where g_sn=?"), {line.number(QStringLiteral("pd_sl")), line.text(QStringLiteral("g_sn"))});
}

void StockTaking::linesAtAudit(const QString &number, const QString &date) const
{
    // Whatever moved between the picking and the audit (a document dated before the count,
    // audited meanwhile) is in the books of the count's date: the difference is taken against
    // them. A goods counted on several lines has its book quantity on the first of them.
    const Recordset lines = F_DataModule->ADOConn.query(QStringLiteral("select id,g_sn from jxc_kcpdsp where gl_djh=? order by id"),
                                                        {number});
    QSet<QString> booked;
    for (int r = 0, n = lines.recordCount(); r < n; ++r) {
        const QString goods = lines.cellText(r, 1);
        const double book = booked.contains(goods) ? 0.0 : ledger::stockAsOf(goods, date);
        booked.insert(goods);
        execSql(QStringLiteral("update jxc_kcpdsp set kc_sl=? where id=?"), {book, lines.cell(r, 0)});
    }
}

void StockTaking::goodsOnUnaudit(const Recordset &line) const
{
    execSql(QStringLiteral("update jxc_goods set g_kc=? where g_sn=?"), {line.number(QStringLiteral("kc_sl")), line.text(QStringLiteral("g_sn"))});
}

} // namespace jxc
