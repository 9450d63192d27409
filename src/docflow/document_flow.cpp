/*
 * Drives one kind of stock document, described by a DocKind, through entry, save, audit and
 * withdrawal. Lines go into the jxc_tempspxf scratch table or straight into the line table; a
 * head's status is -1 without a head row, 0 pending and 1 audited, and each line change checks it
 * in its own transaction and refreshes the head totals. Save draws the number under the numbering
 * lock and inserts the head; audit locks document, goods and partner keys, then books ledger rows,
 * stock and partner money, which withdrawal undoes. Public save and audit calls rerun their work
 * through retryOnConflict.
 */
#include "docflow/document_flow.h"

#include "common/ledger.h"
#include "common/services.h"
#include "common/session_context.h"
#include "common/settled_years.h"
#include "db/datamodule.h"
#include "db/number_text.h"

#include <QDate>
#include <QMap>
#include <QRandomGenerator>

namespace jxc {

namespace {
// Today in yyyy-MM-dd form, written as the check date at audit and given to the ledger rows.
QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// The connection every transaction, lock and query of this file is taken on.
Database &books()
{
    return F_DataModule->ADOConn;
}

// Rounds to the session's money decimals with halves away from zero: with 0 decimals 2.5 becomes 3
// and -2.5 becomes -3.
double toMoney(double v)
{
    return roundDecimal(v, session().moneyDecimals(), RoundMode::HalfAwayFromZero);
}

// A settled year's documents live on only as opening rows: nothing is booked in it again.
void refuseSettledDate(const QString &date, const QString &action)
{
    // An empty refusal means the date is still open; any text is thrown, which ends the save or
    // audit that asked.
    if (const QString why = settledDateRefusal(date, action); !why.isEmpty())
        throw SqlError(why);
}
} // namespace

// The kind is kept by value; every statement below takes its tables and columns from it.
DocumentFlow::DocumentFlow(DocKind kind)
    : m_kind(std::move(kind))
{
}

// When this session switch is on, the stock tests at audit and at withdrawal return at once.
bool DocumentFlow::negativeStockAllowed()
{
    return SessionContext::isOn(session().cs_kc);
}

// Example: a stock of 0.4 may be issued even where the form shows it as 0.
bool DocumentFlow::mayIssue(double stock)
{
    // The stock as it is: a fraction of a unit is stock too, whatever decimals are shown.
    return stock > 0 || negativeStockAllowed();
}

// Returns keep money negative: with rowSign -1 a shown 100 is stored as -100.
double DocumentFlow::signedMoney(double shown) const
{
    return m_kind.rowSign * shown;
}

// The lock key that makes number drawing for this head table and prefix wait in turn.
QString DocumentFlow::numbersKey() const
{
    return numberingKey(m_kind.headTable, m_kind.prefix);
}

// The lock is taken before the search so the number found stays free until the caller's
// transaction ends; both callers here (renumber, saveOnce) run inside one.
QString DocumentFlow::newNumber(const QString &date) const
{
    books().lockKeys({numbersKey()});
    return freeNumber(date);
}

// A preview for the form: no lock is taken and nothing is reserved, so save may still end on
// another number.
QString DocumentFlow::shownNumber(const QString &date) const
{
    try {
        return freeNumber(date);
    } catch (const SqlError &) {
        return {}; // a date without numbers left: the save says so
    }
}

// Reads a number as the prefix, six more characters and a running part; with prefix CJ the running
// part starts at place 8.
QString DocumentFlow::freeNumber(const QString &date) const
{
    QString number = getNewDjhOnDate(m_kind.headTable, QStringLiteral("gl_djh"), m_kind.prefix, date, m_kind.numbersAlsoIn);
    // Lines without a header under this number belong to nobody: step past them.
    const int head = int(m_kind.prefix.size()) + 6;
    // At most 1000 steps, each moving past a number whose lines exist without a head: if 000041
    // has such lines, 000042 is tried next.
    for (int guard = 0; guard < 1000 && lineCount(number) > 0 && !headerExists(number); ++guard) {
        const qint64 running = number.mid(head).toLongLong() + 1;
        number = number.left(head) + QString::number(running).rightJustified(6, u'0');
    }
    return number;
}

QString DocumentFlow::draftKey() const
{
    // 64 random bits in base 36 fill the 13 places the number column has left after the
    // prefix and the mark; two workstations drawing the same is not to be expected.
    const quint64 token = QRandomGenerator::system()->generate64();
    // 64 bits always fit, since 36 to the 13th is larger than 2 to the 64th; shorter tokens are
    // padded with leading zeros.
    return m_kind.prefix + QLatin1Char(kDraftMark) + QString::number(token, 36).rightJustified(13, u'0');
}

bool DocumentFlow::isDraftKey(const QString &key) const
{
    // The length test keeps at() inside the key when the key is the bare prefix.
    return key.size() > m_kind.prefix.size() && key.startsWith(m_kind.prefix) && key.at(m_kind.prefix.size()) == QLatin1Char(kDraftMark);
}

// Moves the lines of a saved-less number onto a freshly drawn one in a transaction of its own; a
// draft key is left for saveOnce to number.
QString DocumentFlow::renumber(const QString &number, const QString &date) const
{
    if (isDraftKey(number))
        return number; // its number is drawn with the date it is saved with
    try {
        Transaction tx(books());
        const QString fresh = newNumber(date);
        execSql(QStringLiteral("update %1 set gl_djh=? where gl_djh=?").arg(m_kind.lineTable), {fresh, number});
        tx.commit();
        return fresh;
    } catch (const SqlError &) {
        return number; // the number and its lines stay as they were
    }
}

// Counts every line, the g_sn 00000000 rows too that payableOf leaves out.
int DocumentFlow::lineCount(const QString &number) const
{
    return getSqlValue(QStringLiteral("select count(*) from %1 where gl_djh=?").arg(m_kind.lineTable), {number}).toInt();
}

// Moves the current user's scratch rows into the line table under the number, in scratch id order,
// then empties the scratch table, all in one transaction.
void DocumentFlow::takeScratchLines(const QString &number) const
{
    const DocKind &k = m_kind;
    QString cols = QStringLiteral("gl_djh,%1").arg(k.qtyCol);
    QString exprs = QStringLiteral("?,ts_sl");
    const auto copy = [&](const QString &col, const QString &expr) {
        if (col.isEmpty())
            return;
        cols += u',' + col;
        exprs += u',' + expr;
    };
    // Empty columns are skipped; a kind with jh_dj and jh_zje gets
    // "gl_djh,jh_sl,jh_dj,jh_zje,g_sn,a_name" from "?,ts_sl,ts_dj,ts_zje,g_sn,a_name".
    copy(k.priceCol, QStringLiteral("ts_dj"));
    copy(k.amountCol, QStringLiteral("ts_zje"));
    // A counting kind has no price column, so here ts_dj carries the book stock noted when the
    // scratch row was added.
    copy(k.bookQtyCol, QStringLiteral("ts_dj"));
    copy(QStringLiteral("g_sn"), QStringLiteral("g_sn"));
    copy(QStringLiteral("a_name"), QStringLiteral("a_name"));
    // The flag value goes into the select as a literal, so every copied line gets it.
    copy(k.lineFlagCol, QString::number(k.flagValue));
    // Each expression is SQL over the scratch row, copied into the select text as it stands.
    for (const auto &[col, expr] : k.scratchCopies)
        copy(col, expr);
    Transaction tx(books());
    const int state = status(number); // one read: audited, pending or not saved
    if (state == 1)
        throw SqlError(QStringLiteral("已审核的单据不能修改"));
    execSql(QStringLiteral("insert into %1 (%2) select %3 from jxc_tempspxf where a_name=? order by id").arg(k.lineTable, cols, exprs),
            {number, session().adminName});
    clearTempSp();
    // State -1 has no head yet: the totals are written when it is saved.
    if (state >= 0)
        updateCheckShdjYfje(number);
    tx.commit();
}

double DocumentFlow::bookQty(const QString &goods) const
{
    return getSqlValue(QStringLiteral("select g_kc from jxc_goods where g_sn=?"), {goods}).toDouble();
}

// One line change in one transaction: target picks inserting or updating a scratch row or a line
// of a number. A quantity of 0 is refused unless the kind allows it and a negative one always; the
// amount is 0 for kinds without an amount column.
void DocumentFlow::putLine(LineTarget target, const QString &number, qint64 lineId, const QString &goods,
                           const LineValues &v) const
{
    const DocKind &k = m_kind;
    if (v.qty == 0 && !k.zeroQtyAllowed)
        throw SqlError(QStringLiteral("数量不能为0！"));
    if (v.qty < 0)
        throw SqlError(QStringLiteral("数量不能为负数！"));
    const bool book = !k.bookQtyCol.isEmpty();
    const double amount = k.amountCol.isEmpty() ? 0 : v.amount();
    const QString user = session().adminName;
    Transaction tx(books());
    switch (target) {
    case LineTarget::NewScratch:
        // A counted line keeps the stock of the moment in ts_dj.
        execSql(QStringLiteral("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,a_name,g_xlh,t_ph) values (?,?,?,?,?,?,'','')"),
                {goods, book ? bookQty(goods) : v.price, v.qty, amount, v.rate, user});
        break;
    // A counting kind changes only the quantity; the book stock noted when the row was added
    // stays.
    case LineTarget::Scratch:
        if (book)
            execSql(QStringLiteral("update jxc_tempspxf set ts_sl=? where id=?"), {v.qty, lineId});
        else
            execSql(QStringLiteral("update jxc_tempspxf set ts_dj=?,ts_sl=?,ts_zje=?,ts_dzl=? where id=?"),
                    {v.price, v.qty, amount, v.rate, lineId});
        break;
    // A line added to a number directly, with the same optional columns as takeScratchLines;
    // audited documents are refused first.
    case LineTarget::NewLine: {
        const int state = status(number); // one read: audited, pending or not saved
        if (state == 1)
            throw SqlError(QStringLiteral("已审核的单据不能修改"));
        QString cols = QStringLiteral("gl_djh,g_sn,a_name,%1").arg(k.qtyCol);
        QString marks = QStringLiteral("?,?,?,?");
        QVariantList params{number, goods, user, v.qty};
        const auto put = [&](const QString &col, const QVariant &value) {
            if (col.isEmpty())
                return;
            cols += u',' + col;
            marks += QStringLiteral(",?");
            params << value;
        };
        put(k.priceCol, v.price);
        put(k.amountCol, amount);
        // The book stock is read now, at the moment the line is added.
        if (book)
            put(k.bookQtyCol, bookQty(goods));
        put(k.lineFlagCol, k.flagValue);
        // The scratch copies say which extra columns the kind's lines carry.
        for (const auto &[col, expr] : k.scratchCopies)
            put(col, expr == u"ts_dzl" ? QVariant(v.rate) : expr == u"ts_zje" ? QVariant(amount) : QVariant(QString()));
        // Rate columns take the typed rate, ts_zje columns the amount and other copied columns an
        // empty string; then one insert.
        execSql(QStringLiteral("insert into %1 (%2) values (%3)").arg(k.lineTable, cols, marks), params);
        if (state >= 0)
            updateCheckShdjYfje(number);
        break;
    }
    // Both targets update by id and number together, so an id belonging to another document
    // changes nothing.
    case LineTarget::EntryLine:
    case LineTarget::PendingLine: {
        const int state = status(number); // one read: audited, pending or not saved
        if (state == 1)
            throw SqlError(QStringLiteral("已审核的单据不能修改"));
        QString sets = QStringLiteral("%1=?").arg(k.qtyCol);
        QVariantList params{v.qty};
        if (!k.priceCol.isEmpty()) {
            sets += QStringLiteral(",%1=?").arg(k.priceCol);
            params << v.price;
        }
        if (!k.amountCol.isEmpty()) {
            sets += QStringLiteral(",%1=?").arg(k.amountCol);
            params << amount;
        }
        // Only the rate and amount copies follow an edit; other copied columns keep what they
        // hold.
        for (const auto &[col, expr] : k.scratchCopies) {
            if (expr == u"ts_dzl" || expr == u"ts_zje") {
                sets += u',' + col + QStringLiteral("=?");
                params << (expr == u"ts_dzl" ? v.rate : amount);
            }
        }
        params << lineId << number;
        execSql(QStringLiteral("update %1 set %2 where id=? and gl_djh=?").arg(k.lineTable, sets), params);
        // A pending document's totals and payable follow the changed line.
        if (state >= 0)
            updateCheckShdjYfje(number);
        break;
    }
    }
    tx.commit();
}

// Only lines of a number without a head are deleted.
void DocumentFlow::discardLines(const QString &number) const
{
    if (headerExists(number))
        return; // a saved document keeps its lines
    execSql(QStringLiteral("delete from %1 where gl_djh=?").arg(m_kind.lineTable), {number});
}

// Sum of line amounts, leaving out rows whose g_sn is 00000000; empty when the kind has no amount
// column.
QString DocumentFlow::payableOf(const QString &number) const
{
    if (m_kind.amountCol.isEmpty())
        return {};
    return getSqlValue(QStringLiteral("select sum(%1) as zje from %2 where g_sn<>'00000000' and gl_djh=?")
                           .arg(m_kind.amountCol, m_kind.lineTable),
                       {number});
}

// The payable rounded as shown; an empty sum gives 0.
double DocumentFlow::shownPayableOf(const QString &number) const
{
    return toMoney(payableOf(number).toDouble());
}

bool DocumentFlow::headerExists(const QString &number) const
{
    return status(number) >= 0;
}

// -1 when no head row exists, 0 when the head's status is empty, otherwise the stored status; the
// count tells an empty status from a missing row.
int DocumentFlow::status(const QString &number) const
{
    const QString s = getSqlValue(QStringLiteral("select %1 from %2 where gl_djh=?").arg(m_kind.statusCol, m_kind.headTable),
                                  {number});
    if (s.isEmpty())
        return getSqlValue(QStringLiteral("select count(*) from %1 where gl_djh=?").arg(m_kind.headTable), {number}).toInt() > 0
            ? 0
            : -1;
    return s.toInt();
}

// Trimmed and cut to 100 characters: a typed 120-character note keeps its first 100.
QString DocumentFlow::dialogNote(const QString &typed) const
{
    return typed.trimmed().left(100);
}

// saveOnce may run more than once; saved holds the number of the last run.
QString DocumentFlow::save(const DocHeaderInput &in) const
{
    QString saved;
    retryOnConflict(books(), [&] { saved = saveOnce(in); });
    return saved;
}

QString DocumentFlow::saveOnce(const DocHeaderInput &in) const
{
    Transaction tx(books());
    // Taken before the checks, so the head test and a drawn number stay valid until commit.
    books().lockKeys({numbersKey()});
    const int lines = lineCount(in.number);
    if (lines == 0)
        throw SqlError(QStringLiteral("单据中没有业务发生，不能保存！"));
    // Saving the same number twice is refused.
    if (headerExists(in.number))
        throw SqlError(QStringLiteral("单据%1已经保存过了").arg(in.number));
    refuseSettledDate(in.date, QStringLiteral("保存"));
    // No-op here; throws to refuse the save.
    checkBeforeSave(in);
    // Lines entered under a draft key get their number now, under the numbering lock: no
    // other workstation can be given it until this transaction has stored it or given it up.
    QString number = in.number;
    if (isDraftKey(number)) {
        number = newNumber(in.date);
        execSql(QStringLiteral("update %1 set gl_djh=? where gl_djh=?").arg(m_kind.lineTable), {number, in.number});
    }
    // Saves of this program wait for one another, so the number is seldom taken by then;
    // the unique number index still refuses one saved meanwhile by a writer that did not
    // wait, and the document moves on to a fresh number.
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction head(books()); // a savepoint: a refused insert leaves the save usable
            insertHead(in, number);
            head.commit();
            break;
        } catch (const SqlError &e) {
            // Closes the recordset insertHead left open, before a retry or rethrow.
            F_DataModule->QuerySelect.close();
            // Only duplicate numbers are retried, and at most 5 attempts; the fifth failure is
            // thrown.
            if (e.cause() != SqlError::Cause::Duplicate || attempt >= 5)
                throw;
        }
        // The lines follow the head to the fresh number, so head and lines match at the next
        // attempt.
        const QString fresh = newNumber(in.date);
        execSql(QStringLiteral("update %1 set gl_djh=? where gl_djh=?").arg(m_kind.lineTable), {fresh, number});
        number = fresh;
    }
    // Head totals are filled once the head row exists; insertHead writes none of them.
    updateHeadSums(number);
    writeLog(m_kind.logSave.arg(number).arg(lines));
    tx.commit();
    return number;
}

// Appends one head row through a select that matches no row (1>2), then posts it.
void DocumentFlow::insertHead(const DocHeaderInput &in, const QString &number) const
{
    const DocKind &k = m_kind;
    Recordset &head = openSelect(QStringLiteral("select * from %1 where 1>2").arg(k.headTable));
    head.append();
    head.setValue(QStringLiteral("gl_djh"), number);
    if (k.hasPartner())
        head.setValue(k.partnerCol, in.partner);
    // ck_sn and u_sn are blanked only on heads that have them.
    for (const char *empty : {"ck_sn", "u_sn"})
        if (head.hasField(QString::fromLatin1(empty)))
            head.setValue(QString::fromLatin1(empty), QString());
    head.setValue(k.dateCol, in.date);
    if (!k.payableCol.isEmpty()) {
        // What is owed is the total shown, to the money decimals; where nothing is owed the
        // second column holds the total too.
        const double total = shownPayableOf(number);
        head.setValue(k.payableCol, signedMoney(total));
        if (!k.paidCol.isEmpty())
            head.setValue(k.paidCol, signedMoney(k.hasMoney() ? in.paid.toDouble() : total));
    }
    if (!k.headFlagCol.isEmpty())
        head.setValue(k.headFlagCol, k.flagValue);
    head.setValue(k.noteCol, in.note.trimmed());
    head.setValue(QStringLiteral("a_name"), session().adminName);
    // A new head is pending, with no checker and no check date.
    head.setValue(k.statusCol, 0);
    head.setValue(k.checkerCol, QString());
    head.setValue(k.checkDateCol, QString());
    if (!k.discountCol.isEmpty())
        head.setValue(k.discountCol, 0);
    // A fixed mode wins over whatever the form sent.
    if (!k.modeCol.isEmpty())
        head.setValue(k.modeCol, k.fixedMode >= 0 ? k.fixedMode : in.mode);
    for (const QString &c : k.zeroCols)
        head.setValue(c, 0);
    head.post();
    F_DataModule->QuerySelect.close();
}

void DocumentFlow::updateCheckShdjYfje(const QString &number) const
{
    const DocKind &k = m_kind;
    updateHeadSums(number);
    if (k.payableCol.isEmpty())
        return;
    const double sum = signedMoney(shownPayableOf(number));
    if ((k.pendingEditResetsPaid || !k.hasMoney()) && !k.paidCol.isEmpty())
        execSql(QStringLiteral("update %1 set %2=?,%3=? where gl_djh=?").arg(k.headTable, k.payableCol, k.paidCol), {sum, sum, number});
    else
        execSql(QStringLiteral("update %1 set %2=? where gl_djh=?").arg(k.headTable, k.payableCol), {sum, number});
}

// The iif gives 0 when the document has no lines, instead of a null total.
void DocumentFlow::updateHeadSums(const QString &number) const
{
    // Each total from its own line column.
    for (const auto &[head, line] : m_kind.headSums)
        execSql(QStringLiteral("update %1 set %2=(select iif(isnull(sum(%3)),0,sum(%3)) from %4 where gl_djh=?) where gl_djh=?")
                    .arg(m_kind.headTable, head, line, m_kind.lineTable),
                {number, number});
}

// No check here: nothing is refused before a save.
void DocumentFlow::checkBeforeSave(const DocHeaderInput &) const
{
}

// Empty text: nothing refuses the audit here.
QString DocumentFlow::auditRefusal(const QString &) const
{
    return {};
}

// Empty text: nothing refuses the withdrawal here.
QString DocumentFlow::unauditRefusal(const QString &) const
{
    return {};
}

// No work here on the lines at audit.
void DocumentFlow::linesAtAudit(const QString &, const QString &) const
{
}

// When the last line of a pending document goes, its head goes too, so no saved head stays without
// lines.
void DocumentFlow::deleteLine(const QString &number, qint64 lineId) const
{
    Transaction tx(books());
    const int state = status(number); // one read: audited, pending or not saved
    if (state == 1)
        throw SqlError(QStringLiteral("已审核的单据不能修改"));
    execSql(QStringLiteral("delete from %1 where id=? and gl_djh=?").arg(m_kind.lineTable), {lineId, number});
    if (state >= 0) {
        if (lineCount(number) > 0)
            updateCheckShdjYfje(number);
        else
            execSql(QStringLiteral("delete from %1 where gl_djh=?").arg(m_kind.headTable), {number});
    }
    tx.commit();
}

// An audited document is refused; a pending one loses head and lines, an unsaved one only its
// lines.
void DocumentFlow::deleteDocument(const QString &number) const
{
    Transaction tx(books());
    if (status(number) == 1)
        throw SqlError(QStringLiteral("已审核的单据不能删除"));
    execSql(QStringLiteral("delete from %1 where gl_djh=?").arg(m_kind.headTable), {number});
    execSql(QStringLiteral("delete from %1 where gl_djh=?").arg(m_kind.lineTable), {number});
    tx.commit();
}

// Audits with the paid amount, mode and note stored on the head.
void DocumentFlow::checkDj(const QString &number) const
{
    retryOnConflict(books(), [&] { audit(number, nullptr); });
}

// Audits with the paid amount, mode and note from the audit dialog.
void DocumentFlow::checkWithDialog(const QString &number, const AuditInput &in) const
{
    retryOnConflict(books(), [&] { audit(number, &in); });
}

// Audits every number with no refusal in one transaction and returns the refusal texts joined
// together.
QString DocumentFlow::checkAll(const QStringList &numbers) const
{
    QString refused;
    retryOnConflict(books(), [&] {
        Transaction tx(books());
        lockLedgers(numbers); // all at once, in key order: taken one document at a time they could cross
        // A rerun after a conflict starts with no refusals collected.
        refused.clear();
        for (const QString &n : numbers) {
            const QString why = auditRefusal(n);
            if (why.isEmpty())
                audit(n, nullptr);
            else
                refused += why;
        }
        tx.commit();
    });
    return refused;
}

// Example: head table jxc_jhd and number X give "doc:jxc_jhd:X".
QString DocumentFlow::documentKey(const QString &number) const
{
    return QStringLiteral("doc:") + m_kind.headTable + u':' + number;
}

// For each number: its document key, one key per distinct goods on its lines, and the partner's
// key when money is owed.
QStringList DocumentFlow::ledgerKeys(const QStringList &numbers) const
{
    const DocKind &k = m_kind;
    QStringList keys;
    for (const QString &n : numbers) {
        keys << documentKey(n);
        const Recordset goods = books().query(QStringLiteral("select distinct g_sn from %1 where gl_djh=?").arg(k.lineTable), {n});
        for (int r = 0; r < goods.recordCount(); ++r)
            keys << ledger::goodsKey(goods.cellText(r, 0));
        if (k.hasMoney())
            keys << ledger::partnerKey(k.partnerType, getSqlValue(QStringLiteral("select %1 from %2 where gl_djh=?")
                                                                      .arg(k.partnerCol, k.headTable),
                                                                  {n}));
    }
    return keys;
}

void DocumentFlow::lockLedgers(const QStringList &numbers) const
{
    // A file's write transaction already holds the whole set.
    if (!books().onServer())
        return;
    const QStringList keys = ledgerKeys(numbers);
    books().lockKeys(keys);
    // Lines changed while this waited: their goods are taken too (out of order, so this
    // may deadlock; the server then ends one side, which starts again).
    QStringList more;
    // The keys are worked out again; only the ones not held yet are taken.
    for (const QString &key : ledgerKeys(numbers))
        if (!keys.contains(key))
            more << key;
    books().lockKeys(more);
}

// One insert-select per document: each line joined to its head, goods and partner gives one ledger
// row, so a line whose goods or partner is missing gives none. The placeholders take note,
// checker, check date and number in that order.
QString DocumentFlow::ledgerInsertSql() const
{
    const DocKind &k = m_kind;
    // With rowSign -1 quantity and amount are written as -1*b.jh_sl and -1*b.jh_zje.
    const QString sign = k.rowSign < 0 ? QStringLiteral("-1*") : QString();
    QString profit = QStringLiteral("0");
    // Profit with profitSign 1: amount 100, quantity 2 and average cost 30 give 100 - 2 × 30 = 40.
    if (k.profitSign != 0)
        profit = QStringLiteral("%1(b.%2-b.%3*d.g_pjjj)").arg(k.profitSign < 0 ? QStringLiteral("-1*") : QString(), k.amountCol, k.qtyCol);
    const QString serialCols = k.lineHasSerial ? QStringLiteral("g_xlh,t_ph,") : QString();
    const QString serial = k.lineHasSerial ? QStringLiteral("b.g_xlh,b.t_ph,") : QString();
    return QStringLiteral(
               "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,"
               "gl_dj,gl_sl,gl_zje,gl_lr,a_name,ghs_sn,ghs_name,gg_name,color_name,"
               "gl_sysl,gl_fdmc,gl_dqkc,%1gl_note,gl_kc,gl_pjjj,gl_kczje,gl_checker,gl_chkrq) "
               "select '%2' as glflag,b.gl_djh,c.%3,b.g_sn,d.g_name,d.g_jm,d.dw_name,"
               "b.%4,%5b.%6,%5b.%7,%8 as lr,b.a_name,c.%9,g.%10,d.gg_name,d.color_name,"
               "b.%6,'',0,%11?,0,0,0,?,? from %12 b,%13 c,jxc_goods d,%14 g "
               "where b.gl_djh=c.gl_djh and b.g_sn=d.g_sn and c.%9=g.%9 and b.gl_djh=? order by b.id")
        .arg(serialCols, k.ledgerFlag, k.dateCol, k.priceCol, sign, k.qtyCol, k.amountCol, profit, k.partnerCol)
        .arg(k.partnerNameCol, serial, k.lineTable, k.headTable, k.partnerTable);
}

// Stock moves by stockSign × quantity: an issue of 3 with stockSign -1 takes g_kc down by 3; the
// counter rises by one per line.
void DocumentFlow::goodsOnAudit(const Recordset &line, const QString &partner) const
{
    const DocKind &k = m_kind;
    QString sets = QStringLiteral("g_kc=g_kc+?");
    QVariantList params{k.stockSign * line.number(k.qtyCol)};
    if (!k.goodsCounter.isEmpty())
        sets += QStringLiteral(",%1=%1+1").arg(k.goodsCounter);
    if (k.booksGoodsSupplier) {
        sets += QStringLiteral(",ghs_sn=?");
        params << partner;
    }
    params << line.text(QStringLiteral("g_sn"));
    execSql(QStringLiteral("update jxc_goods set %1 where g_sn=?").arg(sets), params);
}

// Reverses goodsOnAudit's stock change; the counter goes back only when counterBackOnUnaudit is
// set, and the supplier stays as it is.
void DocumentFlow::goodsOnUnaudit(const Recordset &line) const
{
    const DocKind &k = m_kind;
    QString sets = QStringLiteral("g_kc=g_kc-?");
    if (!k.goodsCounter.isEmpty() && k.counterBackOnUnaudit)
        sets += QStringLiteral(",%1=%1-1").arg(k.goodsCounter);
    execSql(QStringLiteral("update jxc_goods set %1 where g_sn=?").arg(sets),
            {k.stockSign * line.number(k.qtyCol), line.text(QStringLiteral("g_sn"))});
}

// Only kinds that take stock out are tested. Example: two lines of one goods, 3 and 2, are summed
// to 5; a lowest stock of 4 refuses the audit.
void DocumentFlow::testStockAtAudit(const QString &number, const QString &date) const
{
    const DocKind &k = m_kind;
    if (!k.takesOut() || negativeStockAllowed())
        return;
    // The sum of every line of a goods against the unrounded stock: two pending documents
    // cannot both take the last pieces. The rows go in at the document's date, so the stock
    // of that date and of every later movement must bear them: a back-dated issue may not
    // take the stock below zero before a later receipt.
    Recordset rs = books().query(QStringLiteral("select b.g_sn,d.g_name,d.g_kc,sum(b.%1) as sl from %2 b,jxc_goods d "
                                                "where b.g_sn=d.g_sn and b.g_sn<>'00000000' and b.gl_djh=? "
                                                "group by b.g_sn,d.g_name,d.g_kc order by b.g_sn")
                                     .arg(k.qtyCol, k.lineTable),
                                 {number});
    for (rs.first(); !rs.eof(); rs.next()) {
        double stock = 0;
        // A goods without any ledger row has only its record's stock.
        if (!ledger::lowestStockFrom(rs.text(QStringLiteral("g_sn")), date, -1, &stock))
            stock = rs.number(QStringLiteral("g_kc"));
        const double qty = rs.number(QStringLiteral("sl"));
        // 1e-9 lets a quantity that differs from the stock only by floating-point noise pass.
        if (qty > stock + 1e-9)
            throw SqlError(QStringLiteral("单据%1中商品“%2”的数量%3大于库存数量%4，不能审核！")
                               .arg(number, rs.text(QStringLiteral("g_name")), numberText(qty), numberText(stock)));
    }
}

void DocumentFlow::testStockAtWithdrawal(const QString &number) const
{
    if (negativeStockAllowed())
        return;
    // Withdrawing what a document brought in takes it out again, from the document's place in
    // the ledger onward: the stock right after it and after every later movement must bear it.
    struct Goods {
        QString name;
        QString date;
        qint64 lastId = 0;
        double in = 0;
    };
    // Date and lastId end as those of the goods' last row in id order, since each row overwrites
    // them.
    QMap<QString, Goods> byGoods;
    const Recordset rows = books().query(QStringLiteral("select g_sn,g_name,gl_kdrq,gl_flag,gl_sl,id from jxc_goodslist "
                                                        "where gl_djh=? order by id"),
                                         {number});
    for (int r = 0, n = rows.recordCount(); r < n; ++r) {
        Goods &g = byGoods[rows.cellText(r, 0)];
        g.name = rows.cellText(r, 1);
        g.date = rows.cellText(r, 2);
        g.lastId = rows.cell(r, 5).toLongLong();
        g.in += ledger::stockChange(rows.cellText(r, 3), rows.cell(r, 4).toDouble());
    }
    for (auto it = byGoods.cbegin(); it != byGoods.cend(); ++it) {
        const Goods &g = it.value();
        double stock = 0;
        // Goods the document took out or left unchanged (in <= 0) are not tested.
        if (g.in <= 0 || !ledger::lowestStockFrom(it.key(), g.date, g.lastId, &stock))
            continue;
        // Example: received 10, and the stock after the document bottoms at 2 by later issues: 10
        // > 2 refuses the withdrawal.
        if (g.in > stock + 1e-9)
            throw SqlError(QStringLiteral("单据%1中商品“%2”的数量%3大于库存数量%4，不能取消审核！")
                               .arg(number, g.name, numberText(g.in), numberText(stock)));
    }
}

// One audit in one transaction: keys locked, head marked audited, hook lines, stock tested, money
// row written, ledger rows and goods stock booked, log written.
void DocumentFlow::audit(const QString &number, const AuditInput *dialog) const
{
    Transaction tx(books());
    lockLedgers({number});
    const DocKind &k = m_kind;
    Recordset &head = openSelect(QStringLiteral("select * from %1  where gl_djh=?").arg(k.headTable), {number});
    if (head.isEmpty())
        throw SqlError(QStringLiteral("单据%1不存在").arg(number));
    head.first();
    // Posting a document twice would book its stock and money twice.
    if (head.integer(k.statusCol) != 0)
        throw SqlError(QStringLiteral("单据%1已经审核").arg(number));
    refuseSettledDate(head.text(k.dateCol), QStringLiteral("审核"));
    // The hook's text is trimmed when thrown here; checkAll joins it untrimmed.
    if (const QString why = auditRefusal(number); !why.isEmpty())
        throw SqlError(why.trimmed());
    const bool money = k.hasMoney();
    const double yf = money ? head.number(k.payableCol) : 0;
    // Dialog money is entered as shown, so it is signed here; the head's value is already signed.
    const double sf = !money ? 0 : dialog ? signedMoney(dialog->paid.toDouble()) : head.number(k.paidCol);
    const QString partner = k.hasPartner() ? head.text(k.partnerCol) : QString();
    const QString operatorName = head.text(QStringLiteral("a_name"));
    const QString date = head.text(k.dateCol);
    const QString uSn = head.hasField(QStringLiteral("u_sn")) ? head.text(QStringLiteral("u_sn")) : QString();
    int mode = k.modeCol.isEmpty() ? 0 : int(head.integer(k.modeCol));
    // The dialog's mode counts only when the kind offers a choice.
    if (dialog && k.fixedMode < 0)
        mode = dialog->mode;
    const QString note = dialog ? dialogNote(dialog->note) : head.text(k.noteCol);
    const QString auditor = session().adminName;
    const QString day = today();

    head.edit();
    if (dialog && money) {
        head.setValue(k.paidCol, sf);
        if (!k.discountCol.isEmpty())
            head.setValue(k.discountCol, 0);
    }
    // In mode 0 what is owed becomes what was paid and the rest is booked as discount: owed 100,
    // paid 90 gives payable 90 and discount 10.
    if (mode == 0 && money) {
        head.setValue(k.payableCol, sf);
        if (!k.discountCol.isEmpty())
            head.setValue(k.discountCol, yf - sf);
    }
    if (dialog && !k.modeCol.isEmpty())
        head.setValue(k.modeCol, mode);
    head.setValue(k.statusCol, 1);
    head.setValue(k.checkerCol, auditor);
    head.setValue(k.checkDateCol, day);
    head.setValue(k.noteCol, note);
    head.post();
    F_DataModule->QuerySelect.close();

    // These run after the head is marked audited, inside the same transaction, so a failing stock
    // test takes the head change back too.
    linesAtAudit(number, date);
    updateHeadSums(number);
    testStockAtAudit(number, date);

    if (money) {
        // The partner's running balance up to the date; outside mode 0 the unpaid part is added:
        // 200 + (100 − 60) = 240.
        double balance = getLjje(partner, k.partnerType, QStringLiteral("0"), date).toDouble();
        if (mode != 0)
            balance += yf - sf;
        Recordset &row = openSelect(QStringLiteral("select * from jxc_ysyfk where 1>2"));
        row.append();
        row.setValue(QStringLiteral("k_ghskh"), partner);
        row.setValue(QStringLiteral("a_name"), operatorName);
        row.setValue(QStringLiteral("u_sn"), dialog ? uSn : QString());
        row.setValue(QStringLiteral("k_fkfs"), QString());
        row.setValue(QStringLiteral("k_sfje"), sf);
        row.setValue(QStringLiteral("k_yhje"), 0);
        row.setValue(QStringLiteral("k_qcje"), 0);
        row.setValue(QStringLiteral("k_ljje"), balance);
        // Mode 0 records paid as owed, matching the head written above.
        row.setValue(QStringLiteral("k_yfje"), mode == 0 ? sf : yf);
        row.setValue(QStringLiteral("k_type"), k.partnerType);
        row.setValue(QStringLiteral("k_djlx"), k.moneyKind);
        row.setValue(QStringLiteral("k_djtxt"), dialog ? k.moneyTextDialog : k.moneyText);
        row.setValue(QStringLiteral("k_note"), note);
        row.setValue(QStringLiteral("k_flag"), 1);
        row.setValue(QStringLiteral("k_rq"), date);
        row.setValue(QStringLiteral("gl_djh"), number);
        row.post();
        F_DataModule->QuerySelect.close();
        // Balances of later rows follow the inserted one.
        reCalcLjje(partner, k.partnerType, date);
    }

    const int lines = lineCount(number);
    execSql(ledgerInsertSql(), {k.ledgerNote.isEmpty() ? note : k.ledgerNote, auditor, day, number});
    // A line whose goods or partner is gone would be audited without its stock row.
    const int posted = getSqlValue(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?"), {number}).toInt();
    // Every line must yield one ledger row, or the audit ends here.
    if (posted != lines)
        throw SqlError(QStringLiteral("单据%1中有商品或往来单位已不存在，不能审核！").arg(number));

    Recordset lineRows = books().query(QStringLiteral("select * from %1 where gl_djh=? order by id").arg(k.lineTable), {number});
    for (lineRows.first(); !lineRows.eof(); lineRows.next()) {
        goodsOnAudit(lineRows, partner);
        // The stock ledger for the goods is reworked after each line's stock change.
        reCalcKc(number, lineRows.text(QStringLiteral("g_sn")), QStringLiteral("0"));
    }
    writeLog((dialog && !k.logAuditDialog.isEmpty() ? k.logAuditDialog : k.logAudit).arg(number).arg(lines));
    tx.commit();
}

void DocumentFlow::unCheck(const QString &number) const
{
    retryOnConflict(books(), [&] { withdraw(number); });
}

// Withdraws one audit in one transaction; the stock test runs first, because it reads the ledger
// rows deleted further on.
void DocumentFlow::withdraw(const QString &number) const
{
    Transaction tx(books());
    lockLedgers({number});
    const DocKind &k = m_kind;
    if (status(number) != 1)
        throw SqlError(QStringLiteral("单据%1没有审核").arg(number));
    if (const QString why = unauditRefusal(number); !why.isEmpty())
        throw SqlError(why.trimmed());
    testStockAtWithdrawal(number);
    Recordset lineRows = books().query(QStringLiteral("select * from %1 where gl_djh=? order by id").arg(k.lineTable), {number});
    for (lineRows.first(); !lineRows.eof(); lineRows.next()) {
        goodsOnUnaudit(lineRows);
        // The stock ledger for each goods is reworked with the withdrawal flag.
        reCalcKc(number, lineRows.text(QStringLiteral("g_sn")), QStringLiteral("1"));
    }
    Recordset head = books().query(QStringLiteral("select * from %1 where gl_djh=?").arg(k.headTable), {number});
    head.first();
    const QString date = head.text(k.dateCol);
    const QString partner = k.hasPartner() ? head.text(k.partnerCol) : QString();
    // The head is pending again, without checker or check date.
    execSql(QStringLiteral("update %1 set %2=0,%3='',%4='' where gl_djh=?").arg(k.headTable, k.statusCol, k.checkDateCol, k.checkerCol),
            {number});
    execSql(QStringLiteral("delete from jxc_goodslist where gl_djh=?"), {number});
    if (k.hasMoney()) {
        // What the audit settled is undone with it: owed is the lines' total again and no
        // discount is left, so a later audit in any mode starts from the whole amount.
        if (k.discountCol.isEmpty())
            execSql(QStringLiteral("update %1 set %2=? where gl_djh=?").arg(k.headTable, k.payableCol),
                    {signedMoney(shownPayableOf(number)), number});
        else
            execSql(QStringLiteral("update %1 set %2=?,%3=0 where gl_djh=?").arg(k.headTable, k.payableCol, k.discountCol),
                    {signedMoney(shownPayableOf(number)), number});
        // The money row of the audit goes, then the partner's later balances are reworked from the
        // date.
        execSql(QStringLiteral("delete from jxc_ysyfk where gl_djh=?"), {number});
        reCalcLjje(partner, k.partnerType, date);
    }
    writeLog(k.logUnaudit.arg(number));
    tx.commit();
}

// Like checkAll, for withdrawals.
QString DocumentFlow::unCheckAll(const QStringList &numbers) const
{
    QString refused;
    retryOnConflict(books(), [&] {
        Transaction tx(books());
        lockLedgers(numbers);
        refused.clear();
        for (const QString &n : numbers) {
            const QString why = unauditRefusal(n);
            if (why.isEmpty())
                withdraw(n);
            else
                refused += why;
        }
        tx.commit();
    });
    return refused;
}

} // namespace jxc
