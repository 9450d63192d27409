/*
 * Keeps the four hand-entered money entries (receivable, collection, payable, payment) in
 * jxc_ysyfk, driven by one spec per kind. make fills an EntryKindSpec for a kind,
 * EntryKindSpec::of builds all four once, and each AccountEntries holds a pointer to one of them.
 * Reads filter on the kind's partner type, number prefix and k_djtxt, so opening rows that share
 * the table and prefixes never show up. Each write runs in a transaction that can be run again. It
 * locks the partner's key (add also locks the numbering key), checks the settled year again,
 * writes the row and re-runs the partner's balances with reCalcLjje before it commits.
 */
#include "accounts/account_entries.h"

#include "common/ledger.h"
#include "common/services.h"
#include "common/session_context.h"
#include "common/settled_years.h"
#include "db/datamodule.h"

#include <QDate>

namespace jxc {

namespace {

// Every query and statement here goes through the data module's one connection, so the locks and
// transactions below all apply to it.
Database &books()
{
    return F_DataModule->ADOConn;
}

// The k_djtxt text of opening rows. list and find exclude rows carrying it, which keeps opening
// rows out of reach of modify and remove.
const QString kOpeningText = QStringLiteral("期初金额");

EntryKindSpec make(EntryKind kind)
{
    // Receivable and Collection work on customers, while Payable and Payment work on suppliers.
    // The partner kind picks the table, the code prefix and the k_type every query filters on.
    const bool customer = kind == EntryKind::Receivable || kind == EntryKind::Collection;
    EntryKindSpec s;
    s.kind = kind;
    s.partner = customer ? PartnerKind::customer() : PartnerKind::supplier();
    // Decides which amount column an entry uses: Collection and Payment write k_sfje, the other
    // two write k_yfje. See amountColumn and the yfje/sfje split in add.
    s.paid = kind == EntryKind::Collection || kind == EntryKind::Payment;
    s.groupCaption = customer ? QStringLiteral("客户信息") : QStringLiteral("供货商信息");
    s.partnerCaption = customer ? QStringLiteral("客户名称") : QStringLiteral("供货商名称");
    s.balanceLabel = customer ? QStringLiteral("应收金额：") : QStringLiteral("应付金额：");
    s.noPartner = customer ? QStringLiteral("请选择客户！") : QStringLiteral("请选择供货商！");
    // Customers are found by name or short code; suppliers also by their code.
    s.pickerFilter = customer ? QStringList{QStringLiteral("kh_name"), QStringLiteral("kh_jm")}
                              : QStringList{QStringLiteral("ghs_name"), QStringLiteral("ghs_jm"), QStringLiteral("ghs_sn")};
    // Collection and Payment never set fkfs, so their k_fkfs is stored empty on both insert and
    // update. Only those two set fkfsCaption, which adds the payment-method column to their lists.
    switch (kind) {
    case EntryKind::Receivable:
        s.windowName = QStringLiteral("TF_Yskdj");
        s.caption = QStringLiteral("应收款登记");
        s.right = 1;
        s.prefix = QStringLiteral("YS");
        s.kindText = QStringLiteral("增加应收款");
        s.fkfs = QStringLiteral("应收款");
        s.zeroAmount = QStringLiteral("应收款不能为0！");
        s.addCaption = QStringLiteral("增加应收款");
        s.modifyCaption = QStringLiteral("修改应收款");
        s.amountLabel = QStringLiteral("应收金额：");
        s.amountCaption = QStringLiteral("应收金额");
        s.deleteQuestion = QStringLiteral("您确定要删除该应收款信息吗！");
        s.reportTitle = QStringLiteral("应收款登记表");
        s.reportName = QStringLiteral("yskdj");
        break;
    case EntryKind::Collection:
        s.windowName = QStringLiteral("TF_Ysksk");
        s.caption = QStringLiteral("收款登记");
        s.right = 2;
        s.prefix = QStringLiteral("SK");
        s.kindText = QStringLiteral("收款");
        s.zeroAmount = QStringLiteral("收款不能为0！");
        s.addCaption = QStringLiteral("增加收款");
        s.modifyCaption = QStringLiteral("修改收款");
        s.amountLabel = QStringLiteral("收款金额："); // not the balance's own "应收金额："
        s.amountCaption = QStringLiteral("收款金额");
        s.fkfsCaption = QStringLiteral("收款方式");
        s.deleteQuestion = QStringLiteral("您确定要删除该应收款信息吗！");
        s.reportTitle = QStringLiteral("收款登记表");
        s.reportName = QStringLiteral("ysksk");
        break;
    case EntryKind::Payable:
        s.windowName = QStringLiteral("TF_Yfkdj");
        s.caption = QStringLiteral("应付款登记");
        s.right = 4;
        s.prefix = QStringLiteral("YF");
        s.kindText = QStringLiteral("增加应付款");
        s.fkfs = QStringLiteral("应付款");
        s.zeroAmount = QStringLiteral("应付款不能为0！");
        s.addCaption = QStringLiteral("增加应付款");
        s.modifyCaption = QStringLiteral("修改应付款");
        s.amountLabel = QStringLiteral("应付金额：");
        s.amountCaption = QStringLiteral("应付金额");
        s.deleteQuestion = QStringLiteral("您确定要删除该应付款信息吗！");
        s.reportTitle = QStringLiteral("应付款登记表");
        s.reportName = QStringLiteral("yfkdj");
        break;
    case EntryKind::Payment:
        s.windowName = QStringLiteral("TF_Yfkfk");
        s.caption = QStringLiteral("付款登记");
        s.right = 5;
        s.prefix = QStringLiteral("FK");
        s.kindText = QStringLiteral("付款");
        s.zeroAmount = QStringLiteral("付款不能为0！");
        s.addCaption = QStringLiteral("增加付款");
        s.modifyCaption = QStringLiteral("修改付款");
        s.amountLabel = QStringLiteral("付款金额：");
        s.amountCaption = QStringLiteral("付款金额");
        s.fkfsCaption = QStringLiteral("付款方式");
        s.deleteQuestion = QStringLiteral("您确定要删除该付款信息吗！");
        s.reportTitle = QStringLiteral("付款登记表");
        s.reportName = QStringLiteral("yfkfk");
        break;
    }
    return s;
}

bool validDate(const QString &text)
{
    // The format is strict: a month or day without its leading zero gives an invalid date, so it
    // is refused as kBadDate.
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

} // namespace

const QString AccountEntries::kNotAnEntry = QStringLiteral("该记录不是登记的款项，不能修改或删除！");
const QString AccountEntries::kBadDate = QStringLiteral("开单日期不对！");

const EntryKindSpec &EntryKindSpec::of(EntryKind kind)
{
    // The array is indexed by int(kind), so its order must stay the same as the EntryKind
    // enumerators. The array is built on the first call and lives until the program ends.
    static const EntryKindSpec specs[] = {make(EntryKind::Receivable), make(EntryKind::Collection),
                                          make(EntryKind::Payable), make(EntryKind::Payment)};
    return specs[int(kind)];
}

// Stores a pointer to the static spec, so copies of AccountEntries share it and it never dangles.
AccountEntries::AccountEntries(EntryKind kind)
    : m_kind(&EntryKindSpec::of(kind))
{
}

BoundSql AccountEntries::listSql(const QString &from, const QString &to, const QString &partner) const
{
    const PartnerKind &p = m_kind->partner;
    // Column names come from the partner prefix: with "kh" the join uses kh_sn and kh_name from
    // the partner table.
    const QString code = p.prefix + QStringLiteral("_sn");
    const QString name = p.prefix + QStringLiteral("_name");
    BoundSql b;
    b.sql = QStringLiteral("select a.*,c.%1 from jxc_ysyfk a,%2 c where a.k_ghskh=c.%3 and a.k_type=? and a.k_djlx=? and "
                           "a.k_djtxt<>? and a.k_rq>=? and a.k_rq<=? ")
                .arg(name, p.table, code);
    // The parameters follow the placeholders in order: k_type, k_djlx, k_djtxt, from, to. The end
    // bound gets " 23:59:59" so that k_rq values carrying a time on the last day still compare as
    // less or equal.
    b.params = {p.type, m_kind->prefix, kOpeningText, from, to + QStringLiteral(" 23:59:59")};
    // An empty partner adds no condition, so the list covers every partner of this kind.
    if (!partner.isEmpty()) {
        b.sql += QStringLiteral("and a.k_ghskh=? ");
        b.params << partner;
    }
    b.sql += QStringLiteral("order by a.id desc");
    return b;
}

Recordset AccountEntries::list(const QString &from, const QString &to, const QString &partner) const
{
    const BoundSql b = listSql(from, to, partner);
    return books().query(b.sql, b.params);
}

// Partners' opening rows use the same key for their YS and YF numbers, so both sides lock the same
// key.
QString AccountEntries::numbersKey() const
{
    // Shared with the partners' opening rows, which draw YS and YF numbers too.
    return numberingKey(QStringLiteral("jxc_ysyfk"), m_kind->prefix);
}

QString AccountEntries::shownNumber() const
{
    // This read takes no lock, so the number shown can be taken by another workstation before add
    // draws its own.
    return getNewDjh(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh"), m_kind->prefix);
}

// The lock lasts until the surrounding transaction ends, so this must only run inside add's
// transaction after the lock is taken.
QString AccountEntries::drawNumber() const
{
    // The number stays this transaction's until it ends: other workstations asking wait.
    books().lockKeys({numbersKey()});
    return getNewDjh(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh"), m_kind->prefix);
}

double AccountEntries::partnerBalance(const QString &partner) const
{
    // Last by date, then id: a back-dated row inserted last is not the latest balance.
    return getSqlValue(QStringLiteral("select top 1 k_ljje from jxc_ysyfk where k_type=? and k_ghskh=? "
                                      "order by k_rq desc,id desc"),
                       {m_kind->partner.type, partner})
        .toDouble();
}

QString AccountEntries::partnerName(const QString &partner) const
{
    const PartnerKind &p = m_kind->partner;
    return getSqlValue(QStringLiteral("select %1_name from %2 where %1_sn=?").arg(p.prefix, p.table), {partner});
}

std::optional<EntryRecord> AccountEntries::find(qint64 id) const
{
    // Uses the same kind, prefix and opening-text filters as list. An id that belongs to another
    // kind or to an opening row therefore yields no record.
    const Recordset rs = books().query(
        QStringLiteral("select id,gl_djh,k_ghskh,k_rq,k_yfje,k_sfje,k_note from jxc_ysyfk where id=? and k_type=? and "
                       "k_djlx=? and k_djtxt<>?"),
        {id, m_kind->partner.type, m_kind->prefix, kOpeningText});
    if (rs.recordCount() == 0)
        return std::nullopt;
    EntryRecord e;
    e.id = rs.integer(QStringLiteral("id"));
    e.number = rs.text(QStringLiteral("gl_djh"));
    e.partner = rs.text(QStringLiteral("k_ghskh"));
    e.partnerName = partnerName(e.partner);
    e.date = rs.text(QStringLiteral("k_rq"));
    // The amount is read from this kind's own column: k_sfje for paid kinds, k_yfje otherwise.
    e.amount = rs.number(m_kind->amountColumn());
    e.note = rs.text(QStringLiteral("k_note"));
    return e;
}

MasterResult AccountEntries::check(const EntryInput &in) const
{
    // A code alone is not enough: the partner must also resolve to a name in its table.
    if (in.partner.isEmpty() || partnerName(in.partner).isEmpty())
        return MasterResult::refused(m_kind->noPartner, QStringLiteral("partner"));
    if (!validDate(in.date))
        return MasterResult::refused(kBadDate, QStringLiteral("date"));
    // This is checked here before any lock, and add checks it again after locking, because a
    // year-end can settle the date in between.
    if (const QString why = settledDateRefusal(in.date, QStringLiteral("保存")); !why.isEmpty())
        return MasterResult::refused(why, QStringLiteral("date"));
    // The amount is compared after ledger::moneyValue, so an input that it turns into 0 is refused
    // too.
    if (ledger::moneyValue(in.amount) == 0)
        return MasterResult::refused(m_kind->zeroAmount, QStringLiteral("amount"));
    return MasterResult::done();
}

MasterResult AccountEntries::takeEntry(qint64 id, const QString &action, EntryRecord *entry) const
{
    // The first read only serves to learn the partner, so the right key gets locked. The row is
    // read again after the lock because it may have been changed or deleted in the meantime.
    std::optional<EntryRecord> e = find(id);
    if (e) {
        books().lockKeys({ledger::partnerKey(m_kind->partner.type, e->partner)});
        e = find(id); // as it is now that no other workstation changes it
    }
    if (!e)
        return MasterResult::refused(kNotAnEntry);
    // The stored date is checked here. modify's check covers the new date separately, so a row can
    // neither leave nor enter a settled year.
    if (const QString why = settledDateRefusal(e->date, action); !why.isEmpty())
        return MasterResult::refused(why);
    *entry = *e;
    return MasterResult::done();
}

MasterResult AccountEntries::add(const EntryInput &in) const
{
    const MasterResult ok = check(in);
    if (!ok)
        return ok;
    const QString type = m_kind->partner.type;
    qint64 id = 0;
    MasterResult refused = MasterResult::done();
    // The lambda may run more than once, so it writes its outcome into the captured id and refused
    // rather than returning it.
    retryDrawn([&] {
        Transaction tx(books());
        // Both keys are locked before the balance is read and the number drawn. Without the
        // partner lock, two entries for one partner could start from the same prior balance.
        books().lockKeys({ledger::partnerKey(type, in.partner), numbersKey()});
        // Asked again in here: a year-end that ended while this waited has settled the date.
        if (const QString why = settledDateRefusal(in.date, QStringLiteral("保存")); !why.isEmpty()) {
            refused = MasterResult::refused(why, QStringLiteral("date"));
            return;
        }
        // The partner's balance as of in.date, taken as the starting point for this row's k_ljje.
        const double before = getLjje(in.partner, type, QStringLiteral("0"), in.date).toDouble();
        const double amount = ledger::moneyValue(in.amount);
        // Only one of the two amounts is nonzero. A Collection of 100 stores yfje 0 and sfje 100,
        // while a Receivable of 100 stores yfje 100 and sfje 0.
        const double yfje = m_kind->paid ? 0.0 : amount;
        const double sfje = m_kind->paid ? amount : 0.0;
        // k_yhje and k_qcje are fixed at 0, k_flag at 1 and u_sn at empty. drawNumber runs here,
        // inside the transaction, while the numbering lock is held.
        books().execute(QStringLiteral("insert into jxc_ysyfk (gl_djh,k_rq,k_ghskh,k_type,k_djlx,k_djtxt,k_fkfs,k_yfje,"
                                       "k_sfje,k_yhje,k_qcje,k_ljje,k_note,k_flag,a_name,u_sn) "
                                       "values (?,?,?,?,?,?,?,?,?,0,0,?,?,1,?,'')"),
                        {drawNumber(), in.date, in.partner, type, m_kind->prefix, m_kind->kindText, m_kind->fkfs, yfje,
                         sfje, ledger::applyBalanceRow(before, 0, yfje, sfje), storedText(in.note, 64),
                         session().adminName});
        // The id is read straight after the insert, before reCalcLjje runs other statements on the
        // connection.
        id = books().lastInsertId();
        // Re-runs the balances from the entry's date onward, so rows dated later pick up this
        // amount.
        reCalcLjje(in.partner, type, in.date);
        tx.commit();
    });
    // refused is only set by the settled-year branch. In that case the transaction is left without
    // commit and no id is returned.
    if (!refused)
        return refused;
    return MasterResult::done(QString::number(id));
}

MasterResult AccountEntries::changeEntry(qint64 id, const QString &action,
                                         const std::function<MasterResult(const EntryRecord &)> &change) const
{
    // Each run of the lambda overwrites result, so the caller sees the last run's outcome.
    MasterResult result;
    retryOnConflict(books(), [&] {
        Transaction tx(books());
        EntryRecord old;
        result = takeEntry(id, action, &old);
        // change runs only when the entry was taken. The commit happens only when change reports
        // done, so any refusal leaves the transaction uncommitted.
        if (result)
            result = change(old);
        if (result)
            tx.commit();
    });
    return result;
}

MasterResult AccountEntries::modify(qint64 id, const EntryInput &in) const
{
    return changeEntry(id, QStringLiteral("修改"), [&](const EntryRecord &old) {
        EntryInput changed = in;
        // The partner from the input is ignored: the stored row's partner is kept, and check
        // validates that one.
        changed.partner = old.partner; // the partner stays
        if (const MasterResult ok = check(changed); !ok)
            return ok;
        // The amount goes into this kind's own column, and k_fkfs is rewritten with the kind's
        // fixed value.
        books().execute(QStringLiteral("update jxc_ysyfk set a_name=?,u_sn='',%1=?,k_note=?,k_rq=?,k_fkfs=? where id=?")
                            .arg(m_kind->amountColumn()),
                        {session().adminName, ledger::moneyValue(in.amount), storedText(in.note, 64),
                         in.date, m_kind->fkfs, id});
        // From the earlier of the two dates: a move to a later date leaves the rows between
        // with balances that still hold the entry otherwise.
        reCalcLjje(old.partner, m_kind->partner.type, std::min(old.date, in.date));
        return MasterResult::done(QString::number(id));
    });
}

MasterResult AccountEntries::remove(qint64 id) const
{
    return changeEntry(id, QStringLiteral("删除"), [&](const EntryRecord &old) {
        books().execute(QStringLiteral("delete from jxc_ysyfk where id=?"), {id});
        // Re-runs from the deleted row's date, so every later row loses its amount from the
        // balance.
        reCalcLjje(old.partner, m_kind->partner.type, old.date);
        return MasterResult::done(QString::number(id));
    });
}

} // namespace jxc
