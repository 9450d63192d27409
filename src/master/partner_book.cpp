/*
 * Keeps the supplier and customer books through one PartnerBook class, with the PartnerKind it
 * holds supplying the table, column prefix, ledger type, prefixes and window texts. Adding,
 * modifying and removing a partner each run in a transaction on the shared connection and keep the
 * partner row in step with its opening row in jxc_ysyfk. Where the amount can change, reCalcLjje
 * recomputes the balance and, for suppliers only, the balance is then copied into the column the
 * dialogs show. Typed values reach SQL as bound parameters; only table and column names and the
 * kind's ledger flags are spliced into the text. The window calls checkDelete before asking, and
 * remove repeats that check before deleting.
 */
#include "master/partner_book.h"

#include "common/ledger.h"
#include "common/services.h"
#include "common/session_context.h"
#include "db/datamodule.h"

#include <QDate>

namespace jxc {

namespace {

// The connection that find reads through and that transactions and key locks are taken on.
Database &books()
{
    return F_DataModule->ADOConn;
}

// The k_djtxt that marks a partner's opening row in jxc_ysyfk; openingAmountEditable and modify
// tell opening rows from business rows by this text alone.
const QString kOpeningText = QStringLiteral("期初金额");

} // namespace

// Supplier setup: the dialogs read the copy column ghs_lwje2, notes are cut to 64, and
// stock-ledger rows of kinds cj, ct, qc and pd carry the supplier's name.
PartnerKind PartnerKind::supplier()
{
    PartnerKind k;
    k.type = QStringLiteral("ghs");
    k.table = QStringLiteral("jxc_ghsxx");
    k.prefix = QStringLiteral("ghs");
    k.typeCol = QStringLiteral("gt_name");
    k.shownBalance = QStringLiteral("ghs_lwje2");
    k.balanceCopy = QStringLiteral("ghs_lwje2");
    k.numberPrefix = QStringLiteral("YF");
    k.openingNote = QStringLiteral("期初应付金额");
    k.noteLimit = 64;
    k.builtInCode = QStringLiteral("100001");
    // Purchases and returns name the supplier; opening and stock-taking rows the goods' supplier.
    k.ledgerFlags = {QStringLiteral("cj"), QStringLiteral("ct"), QStringLiteral("qc"), QStringLiteral("pd")};
    // checkDelete refuses while any row of these two tables carries the supplier's code in ghs_sn.
    k.pendingHeads = {{QStringLiteral("jxc_jhd"), QStringLiteral("ghs_sn")},
                      {QStringLiteral("jxc_thd"), QStringLiteral("ghs_sn")}};
    k.nameRequired = QStringLiteral("供货商名称必须填写！");
    k.exists = QStringLiteral("供货商已经存在！");
    k.hasBusiness = QStringLiteral("该供货商已发生过业务，不能删除！");
    k.builtIn = QStringLiteral("该供货商为系统内置供货商，不能删除！");
    k.pendingDocuments = QStringLiteral("该供货商有未审核的单据，不能删除！");
    k.balanceNotZero = QStringLiteral("该供货商的往来余额或期初金额不为0，不能删除！");
    k.deleteQuestion = QStringLiteral("您确定要删除当前供货商吗！");
    k.listCaption = QStringLiteral("供货商信息");
    k.addCaption = QStringLiteral("添加供货商");
    k.modifyCaption = QStringLiteral("修改供货商");
    k.searchCaption = QStringLiteral("供货商查找");
    k.reportTitle = QStringLiteral("供货商信息");
    k.nameCaption = QStringLiteral("供货商名称");
    k.defaultCaption = QStringLiteral("默认供货商");
    k.hintLine = QStringLiteral("(被“禁用”的供货商，做采购操作时将不再显示)");
    k.amountCaption = QStringLiteral("我方应付金额");
    k.amountHint = QStringLiteral("(期初应付:新增此供应商时,我方目前欠此供应商的货款金额.)");
    return k;
}

// Customer setup: balanceCopy stays empty, so both refreshShownBalance methods do nothing and the
// dialogs read kh_lwje directly; noteLimit stays 0, so notes are kept whole.
PartnerKind PartnerKind::customer()
{
    PartnerKind k;
    k.type = QStringLiteral("kh");
    k.table = QStringLiteral("jxc_khxx");
    k.prefix = QStringLiteral("kh");
    k.typeCol = QStringLiteral("kt_name");
    k.shownBalance = QStringLiteral("kh_lwje");
    k.numberPrefix = QStringLiteral("YS");
    k.openingNote = QStringLiteral("期初应收金额");
    k.builtInCode = QStringLiteral("100001");
    k.ledgerFlags = {QStringLiteral("xs"), QStringLiteral("xt")};
    k.pendingHeads = {{QStringLiteral("jxc_lsxsd"), QStringLiteral("kh_sn")},
                      {QStringLiteral("jxc_xsthd"), QStringLiteral("kh_sn")}};
    k.nameRequired = QStringLiteral("客户名称必须填写！");
    k.exists = QStringLiteral("客户已经存在！");
    k.hasBusiness = QStringLiteral("该客户已发生过业务，不能删除！");
    k.builtIn = QStringLiteral("该客户为系统内置客户，不能删除！");
    k.pendingDocuments = QStringLiteral("该客户有未审核的单据，不能删除！");
    k.balanceNotZero = QStringLiteral("该客户的往来余额或期初金额不为0，不能删除！");
    k.deleteQuestion = QStringLiteral("您确定要删除当前客户吗！");
    k.listCaption = QStringLiteral("客户信息");
    k.addCaption = QStringLiteral("增加客户");
    k.modifyCaption = QStringLiteral("修改客户");
    k.searchCaption = QStringLiteral("客户查找");
    k.reportTitle = QStringLiteral("客户信息");
    k.nameCaption = QStringLiteral("客户名称");
    k.defaultCaption = QStringLiteral("默认客户");
    k.hintLine = QStringLiteral("(被“禁用”的客户，做销售操作时将不再显示)");
    k.amountCaption = QStringLiteral("我方应收金额");
    k.amountHint = QStringLiteral("(期初应收:新增此客户时,此客户目前欠我方的货款金额.)");
    return k;
}

PartnerBook::PartnerBook(PartnerKind kind)
    : m_kind(std::move(kind))
{
}

PartnerBook PartnerBook::suppliers()
{
    return PartnerBook(PartnerKind::supplier());
}

PartnerBook PartnerBook::customers()
{
    return PartnerBook(PartnerKind::customer());
}

QString PartnerBook::listSql() const
{
    // No filter on the forbid column, so disabled partners are listed too.
    return QStringLiteral("select * from ") + m_kind.table + QStringLiteral(" order by id");
}

// Copies lwje into the copy column for every row of the table in one statement.
void PartnerBook::refreshShownBalance() const
{
    if (!m_kind.balanceCopy.isEmpty())
        execSql(QStringLiteral("update %1 set %2=%3").arg(m_kind.table, m_kind.balanceCopy, column(QStringLiteral("lwje"))));
}

QString PartnerBook::searchKey(const QString &typed) const
{
    return storedText(typed);
}

QStringList PartnerBook::searchColumns() const
{
    QStringList out;
    // With the prefix applied, for suppliers: ghs_sn, ghs_name, ghs_jm, ghs_lxr, ghs_tele,
    // ghs_address.
    for (const char *c : {"sn", "name", "jm", "lxr", "tele", "address"})
        out << column(QLatin1String(c));
    return out;
}

// Takes the first row by id for the code, or nullopt when none matches. amount comes from
// shownBalance and balance from lwje; for suppliers these can differ until the copy is refreshed.
std::optional<PartnerRecord> PartnerBook::find(const QString &code) const
{
    const Recordset rs = books().query(
        QStringLiteral("select * from %1 where %2=? order by id").arg(m_kind.table, column(QStringLiteral("sn"))), {code});
    if (rs.recordCount() == 0)
        return std::nullopt;
    PartnerRecord p;
    p.id = rs.integer(QStringLiteral("id"));
    p.code = rs.text(column(QStringLiteral("sn")));
    p.name = rs.text(column(QStringLiteral("name")));
    p.jm = rs.text(column(QStringLiteral("jm")));
    p.contact = rs.text(column(QStringLiteral("lxr")));
    p.tele = rs.text(column(QStringLiteral("tele")));
    p.address = rs.text(column(QStringLiteral("address")));
    p.note = rs.text(column(QStringLiteral("note")));
    p.amount = rs.number(m_kind.shownBalance);
    p.balance = rs.number(column(QStringLiteral("lwje")));
    p.isDefault = rs.integer(column(QStringLiteral("default"))) != 0;
    p.forbidden = rs.integer(column(QStringLiteral("forbid"))) != 0;
    p.typeName = rs.text(m_kind.typeCol);
    p.zoneName = rs.text(QStringLiteral("z_name"));
    return p;
}

// True when no row of this type and code in jxc_ysyfk has a text other than the opening text. That
// is, only opening rows exist, or no rows at all.
bool PartnerBook::openingAmountEditable(const QString &code) const
{
    return getSqlValue(QStringLiteral("select top 1 id from jxc_ysyfk where k_type=? and k_djtxt<>? and k_ghskh=?"),
                       {m_kind.type, kOpeningText, code})
        .isEmpty();
}

QString PartnerBook::storedName(const QString &typed) const
{
    return storedText(typed);
}

// Applies noteLimit: 64 characters for suppliers, no cut for customers.
QString PartnerBook::storedNote(const QString &typed) const
{
    return storedText(typed, m_kind.noteLimit);
}

// Writes the opening row with number prefix and k_djlx both YF or YS, and today's date as
// yyyy-MM-dd. It sets k_qcje and k_ljje to the amount and the paid and discount columns to 0. An
// amount of 500 gives k_qcje 500 and k_ljje 500.
void PartnerBook::writeOpeningRow(const QString &code, double amount) const
{
    // Drawn under the numbering lock the receivable and payable entries take too.
    const QString number = getNewDjh(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh"), m_kind.numberPrefix);
    execSql(QStringLiteral("insert into jxc_ysyfk (gl_djh,k_rq,k_ghskh,k_type,k_djlx,k_djtxt,k_note,k_qcje,k_ljje,"
                           "k_yfje,k_sfje,k_yhje,k_flag,a_name,u_sn,k_fkfs) values (?,?,?,?,?,?,?,?,?,0,0,0,1,?,'','')"),
            {number, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), code, m_kind.type, m_kind.numberPrefix,
             kOpeningText, m_kind.openingNote, amount, amount, session().adminName});
}

// The name is tested trimmed for emptiness but stored through storedName. The stored form is what
// the duplicate test compares.
MasterResult PartnerBook::add(const PartnerInput &in) const
{
    const QString trimmed = in.name.trimmed();
    if (trimmed.isEmpty())
        return MasterResult::refused(m_kind.nameRequired, QStringLiteral("name"));
    const QString name = storedName(in.name);
    const QString nameCol = column(QStringLiteral("name"));
    MasterResult result;
    // Name tested and code drawn under the code's numbering lock, opening row numbered under
    // its own: two workstations adding at once wait for each other instead of sharing a code
    // or a number. One taken meanwhile by a writer that did not wait is drawn again.
    try {
        retryDrawn([&] {
            Transaction tx(books());
            lockNumbering(m_kind.table, column(QStringLiteral("sn")));
            if (!getSqlValue(QStringLiteral("select %1 from %2 where %1=?").arg(nameCol, m_kind.table), {name}).isEmpty()) {
                // Returning here skips commit, so the refusal writes nothing.
                result = MasterResult::refused(m_kind.exists, QStringLiteral("name"));
                return;
            }
            result = insertPartner(in, name);
            tx.commit();
        });
    } catch (const SqlError &e) {
        // Any database failure other than a duplicate is passed on to the caller as thrown.
        if (e.cause() != SqlError::Cause::Duplicate)
            throw;
        return MasterResult::refused(e.message()); // lost every time: say so
    }
    return result;
}

MasterResult PartnerBook::insertPartner(const PartnerInput &in, const QString &name) const
{
    const QString trimmed = in.name.trimmed();
    // Clearing every default flag first leaves the new row as the only default after the insert.
    if (in.isDefault)
        execSql(QStringLiteral("update %1 set %2=0").arg(m_kind.table, column(QStringLiteral("default"))));
    // The code is drawn while add holds the numbering lock on this column.
    const QString code = getNewSn(m_kind.table, column(QStringLiteral("sn")));
    QStringList cols;
    // The values below follow this column order; pl is always inserted as 0. The placeholder list
    // is built from cols.size(), so columns appended later stay matched.
    for (const char *c : {"sn", "name", "jm", "lxr", "tele", "address", "note", "lwje", "default", "pl", "forbid"})
        cols << column(QLatin1String(c));
    QVariantList values{code,
                        name,
                        getPyJm(trimmed),
                        storedText(in.contact),
                        storedText(in.tele),
                        storedText(in.address),
                        storedNote(in.note),
                        in.amount,
                        in.isDefault ? 1 : 0,
                        0,
                        in.forbidden ? 1 : 0};
    // Suppliers also start the shown copy at the opening amount.
    if (!m_kind.balanceCopy.isEmpty()) {
        cols << m_kind.balanceCopy;
        values << in.amount;
    }
    cols << m_kind.typeCol << QStringLiteral("z_name");
    values << storedText(in.typeName) << storedText(in.zoneName);
    execSql(QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(m_kind.table, cols.join(u','), QStringList(cols.size(), QStringLiteral("?")).join(u',')),
            values);
    // The opening row is written also for 0: it marks where the partner's ledger begins.
    writeOpeningRow(code, in.amount);
    // Recomputes the running balance for this partner, then the next line copies it into the shown
    // column.
    reCalcLjje(code, m_kind.type, QString());
    refreshShownBalanceOf(code);
    return MasterResult::done(code);
}

// The partner must exist and the name must not be blank. Both refusals come before the transaction
// opens.
MasterResult PartnerBook::modify(const PartnerInput &in) const
{
    const std::optional<PartnerRecord> old = find(in.code);
    if (!old)
        return MasterResult::refused(m_kind.nameCaption + QStringLiteral("不存在！"));
    const QString trimmed = in.name.trimmed();
    if (trimmed.isEmpty())
        return MasterResult::refused(m_kind.nameRequired, QStringLiteral("name"));
    const QString name = storedName(in.name);
    const QString nameCol = column(QStringLiteral("name"));
    const QString snCol = column(QStringLiteral("sn"));
    Transaction tx(books());
    // No audit of the partner meanwhile; names are tested under the lock adding takes.
    books().lockKeys({ledger::partnerKey(m_kind.type, in.code), numberingKey(m_kind.table, snCol)});
    // Names stay unique here as on adding: documents and lists pick partners by name.
    if (!getSqlValue(QStringLiteral("select %1 from %2 where %1=? and %3<>?").arg(nameCol, m_kind.table, snCol),
                     {name, in.code})
             .isEmpty())
        return MasterResult::refused(m_kind.exists, QStringLiteral("name"));

    // As in add, clearing the flag on every row leaves at most this partner as the default.
    if (in.isDefault)
        execSql(QStringLiteral("update %1 set %2=0").arg(m_kind.table, column(QStringLiteral("default"))));
    // Decided once, before any write. When business rows exist, the typed amount is ignored and
    // the money ledger is left untouched.
    const bool amountFree = openingAmountEditable(in.code);
    QStringList sets;
    // The amount and lwje are not among these columns; the balance changes only through the
    // opening-row branch below.
    for (const char *c : {"name", "jm", "lxr", "tele", "address", "note", "default", "forbid"})
        sets << column(QLatin1String(c)) + QStringLiteral("=?");
    sets << m_kind.typeCol + QStringLiteral("=?") << QStringLiteral("z_name=?");
    execSql(QStringLiteral("update %1 set %2 where %3=?").arg(m_kind.table, sets.join(u','), snCol),
            {name, getPyJm(trimmed), storedText(in.contact), storedText(in.tele),
             storedText(in.address), storedNote(in.note), in.isDefault ? 1 : 0, in.forbidden ? 1 : 0,
             storedText(in.typeName), storedText(in.zoneName), in.code});

    // The stock ledger keeps the partner's name: follow it by code, on this partner's rows only.
    if (old->name != name) {
        // The flags come from the kind, not from input. For customers only xs and xt rows are
        // renamed, matched through ghs_sn.
        QStringList flags;
        for (const QString &f : m_kind.ledgerFlags)
            flags << u'\'' + f + u'\'';
        execSql(QStringLiteral("update jxc_goodslist set ghs_name=? where ghs_sn=? and gl_flag in (%1)").arg(flags.join(u',')),
                {name, in.code});
    }

    if (amountFree) {
        // The opening row alone makes the balance, so it is set to the amount as a whole.
        const QString rowId = getSqlValue(
            QStringLiteral("select top 1 id from jxc_ysyfk where k_type=? and k_djtxt=? and k_ghskh=? order by id"),
            {m_kind.type, kOpeningText, in.code});
        // An existing opening row gets k_qcje and k_ljje set to the amount and k_yfje and k_sfje
        // reset to 0. A new row is written only for a non-zero amount. Changing 300 to 0 keeps the
        // row with zeros, while with no row an amount of 0 writes nothing.
        if (!rowId.isEmpty())
            execSql(QStringLiteral("update jxc_ysyfk set a_name=?,k_qcje=?,k_yfje=0,k_sfje=0,k_ljje=? where id=?"),
                    {session().adminName, in.amount, in.amount, rowId.toLongLong()});
        else if (in.amount != 0)
            writeOpeningRow(in.code, in.amount);
        // Recomputed only here, because otherwise the ledger did not change.
        reCalcLjje(in.code, m_kind.type, QString());
    }
    refreshShownBalanceOf(in.code);
    tx.commit();
    return MasterResult::done(in.code);
}

// Checks in order: existence, business rows, the built-in code 100001, a non-zero balance or any
// non-zero ledger amount, then any document row. Passing them all yields the question; nothing is
// deleted.
MasterResult PartnerBook::checkDelete(const QString &code) const
{
    if (!find(code))
        return MasterResult::refused(m_kind.nameCaption + QStringLiteral("不存在！"));
    // False means some row other than the opening one names this partner.
    if (!openingAmountEditable(code))
        return MasterResult::refused(m_kind.hasBusiness);
    if (code == m_kind.builtInCode)
        return MasterResult::refused(m_kind.builtIn);
    // Only opening or carried rows are left: deleting them with the partner would lose money owed.
    if (find(code)->balance != 0
        || !getSqlValue(QStringLiteral("select top 1 id from jxc_ysyfk where k_type=? and k_ghskh=? and "
                                       "(k_qcje<>0 or k_yfje<>0 or k_sfje<>0 or k_ljje<>0)"),
                        {m_kind.type, code})
                .isEmpty())
        return MasterResult::refused(m_kind.balanceNotZero);
    // Each entry is {table, column}, for example jxc_jhd with ghs_sn.
    for (const QStringList &head : m_kind.pendingHeads)
        if (!getSqlValue(QStringLiteral("select top 1 id from %1 where %2=?").arg(head[0], head[1]), {code}).isEmpty())
            return MasterResult::refused(m_kind.pendingDocuments);
    return MasterResult::ask(m_kind.deleteQuestion);
}

// Repeats checkDelete inside the transaction after locking the partner's key; any refusal returns
// before either delete. Removing the partner also removes its jxc_ysyfk rows, which the check has
// already required to be all zero.
MasterResult PartnerBook::remove(const QString &code) const
{
    Transaction tx(books());
    books().lockKeys({ledger::partnerKey(m_kind.type, code)});
    const MasterResult check = checkDelete(code);
    if (!check)
        return check;
    execSql(QStringLiteral("delete from %1 where %2=?").arg(m_kind.table, column(QStringLiteral("sn"))), {code});
    execSql(QStringLiteral("delete from jxc_ysyfk where k_type=? and k_ghskh=?"), {m_kind.type, code});
    tx.commit();
    return MasterResult::done(code);
}

// Runs with no transaction and no existence check; an unknown code simply changes no row.
void PartnerBook::setForbidden(const QString &code, bool forbidden) const
{
    execSql(QStringLiteral("update %1 set %2=? where %3=?")
                .arg(m_kind.table, column(QStringLiteral("forbid")), column(QStringLiteral("sn"))),
            {forbidden ? 1 : 0, code});
}

// Does the same as refreshShownBalance for one partner's row, and likewise does nothing for
// customers.
void PartnerBook::refreshShownBalanceOf(const QString &code) const
{
    if (!m_kind.balanceCopy.isEmpty())
        execSql(QStringLiteral("update %1 set %2=%3 where %4=?")
                    .arg(m_kind.table, m_kind.balanceCopy, column(QStringLiteral("lwje")), column(QStringLiteral("sn"))),
                {code});
}

} // namespace jxc
