/*
 * Runs the doc and entry command groups of the command-line tool against the books connection.
 * docCommand and entryCommand go through runSubcommand, which checks the output form, sets the
 * session operator and dispatches by subcommand name. Document handlers resolve a CliDocKind and
 * its DocumentFlow, check rights, and run changes through refusable, which turns system refusals
 * into a printed message and the refused exit code. Listings and shows write rows through
 * RowWriter. saveNewDocument checks a NewDocument line by line inside a joined transaction before
 * the flow saves it, using a GoodsLookup cache that callers may share.
 */
#include "cli/doc_commands.h"

#include "accounts/account_entries.h"
#include "cli/row_writer.h"
#include "common/services.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "db/number_text.h"

#include <QDate>
#include <functional>

namespace jxc::cli {

// Every query and change here goes through this one connection, which is also the one handed to
// retryOnConflict and Transaction.
Database &books()
{
    return F_DataModule->ADOConn;
}

namespace {

// Only text that trims to a non-empty number passes. For example, " 12.5 " gives true with 12.5,
// while blank text or "12a" gives false.
bool toNumber(const QString &text, double &value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok && !text.trimmed().isEmpty();
}

QString notANumber(const QString &text)
{
    return QStringLiteral("“%1”不是数字！").arg(text);
}

// The yyyy-MM-dd form is strict: a month or day written with one digit fails, and so does a day
// past the month's end.
bool validDate(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

// Prints the reason and returns kUsage, the exit code for a badly formed command.
int usageError(QTextStream &err, const QString &why)
{
    err << why << "\n";
    return kUsage;
}

// CRLF line breaks are turned into LF and the message is trimmed before printing. The function
// then returns kRefused.
int refused(QTextStream &err, const QString &message)
{
    err << QString(message).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed() << "\n";
    return kRefused;
}

// Money as the windows show it: what moved, whatever sign the kind stores it with.
QString shownMoney(const DocKind &k, const Recordset &rs, const QString &column)
{
    // A kind without that column shows an empty cell rather than a zero.
    if (column.isEmpty())
        return {};
    // The stored value is multiplied by rowSign. For example, with rowSign -1 a stored -50 shows
    // as 50.
    return numberText(k.rowSign * rs.number(column));
}

QString statusText(int status)
{
    // Any status other than 1 shows as not audited.
    return status == 1 ? QStringLiteral("已审核") : QStringLiteral("未审核");
}

QString modeText(const DocKind &k, const Recordset &rs)
{
    if (k.modeCol.isEmpty() || !k.hasMoney())
        return {};
    const int mode = int(rs.integer(k.modeCol));
    // A kind with a fixed mode always shows its first mode's caption, whatever is stored. An index
    // outside the list shows the raw number: with three modes, a stored 5 shows "5".
    const int index = k.fixedMode >= 0 ? 0 : mode;
    return index >= 0 && index < k.modes.size() ? k.modes[index] : QString::number(mode);
}

// The head fields shown for a document of the kind, captions and the row's values.
QStringList headCaptions(const CliDocKind &ck, const DocKind &k)
{
    // These captions must match headCells in order and count, because docShow's JSON form pairs
    // them by index.
    QStringList c{QStringLiteral("单据号"), QStringLiteral("单据类型"), ck.terms.dateCaption};
    if (k.hasPartner())
        c << ck.terms.partnerCaption;
    if (!k.payableCol.isEmpty())
        c << ck.terms.payableCaption;
    if (k.hasMoney())
        c << ck.terms.paidCaption << QStringLiteral("结算方式");
    c << QStringLiteral("备注") << QStringLiteral("操作员") << QStringLiteral("状态") << QStringLiteral("审核人") << QStringLiteral("审核日期");
    return c;
}

QStringList headCells(const CliDocKind &ck, const DocKind &k, const Recordset &rs)
{
    // The type cell is the kind's caption, not a stored value.
    QStringList c{rs.text(QStringLiteral("gl_djh")), ck.terms.caption, rs.text(k.dateCol)};
    if (k.hasPartner())
        c << rs.text(QStringLiteral("pname"));
    if (!k.payableCol.isEmpty())
        c << shownMoney(k, rs, k.payableCol);
    if (k.hasMoney())
        c << shownMoney(k, rs, k.paidCol) << modeText(k, rs);
    c << rs.text(k.noteCol) << rs.text(QStringLiteral("a_name")) << statusText(int(rs.integer(k.statusCol))) << rs.text(k.checkerCol)
      << rs.text(k.checkDateCol);
    return c;
}

// The heads of the kind with their partner's name (as "pname").
QString headSelect(const DocKind &k)
{
    // The open where clause ends in a space, so callers can append "and ..." conditions. Its like
    // parameter is the kind's prefix followed by %.
    if (!k.hasPartner())
        return QStringLiteral("select a.* from %1 a where a.gl_djh like ? ").arg(k.headTable);
    // The left outer join keeps heads whose partner row is missing; for those, pname is null.
    return QStringLiteral("select a.*,b.%1 as pname from %2 a left outer join %3 b on a.%4=b.%4 where a.gl_djh like ? ")
        .arg(k.partnerNameCol, k.headTable, k.partnerTable, k.partnerCol);
}

// The rights that open the window, or its audit.
bool mayEnter(const DocKind &k)
{
    // Either right is enough to create a document.
    return checkRight(k.rightsColumn, k.entryRight) || checkRight(k.rightsColumn, k.auditRight);
}

int noRight(QTextStream &err, const QString &what)
{
    return refused(err, QStringLiteral("您没有权限进行%1！").arg(what));
}

// Runs a change; what the system refuses (a Refusal, or the books' refusal of a statement)
// is printed and ends it refused, other errors go on up.
template <class Change>
int refusable(QTextStream &err, Change change)
{
    // The lambda's own return value becomes the exit code. Only SqlErrors with the Statement cause
    // count as refusals; any other cause is rethrown to the caller.
    try {
        return change();
    } catch (const Refusal &r) {
        return refused(err, r.message);
    } catch (const SqlError &e) {
        if (e.cause() != SqlError::Cause::Statement)
            throw;
        return refused(err, e.message());
    }
}

// ---------------------------------------------------------------- doc

int docNew(const DocArgs &a, QTextStream &out, QTextStream &err)
{
    // rest[0] is the subcommand, rest[1] the kind, and any further words are goods lines. This
    // check does not require any goods lines.
    if (a.rest.size() < 2)
        return usageError(err, QStringLiteral("用法: jxc-cli doc new KIND --date YYYY-MM-DD [--partner CODE] [--note TEXT] GOODS:QTY[:PRICE] ..."));
    const CliDocKind *ck = findDocKind(a.rest[1]);
    if (!ck)
        return usageError(err, QStringLiteral("没有这种单据: %1 (可用: %2)").arg(a.rest[1], docKindCodes().join(u' ')));
    if (!validDate(a.date))
        return usageError(err, QStringLiteral("日期应写作 yyyy-MM-dd: %1").arg(a.date));
    // The flow is owned here and lives until the function returns, so it outlasts the save lambda
    // that uses it.
    const auto flow = ck->make();
    const DocKind &k = flow->kind();
    NewDocument doc{.date = a.date, .partner = a.partner, .note = a.note, .paid = a.paid, .mode = a.mode, .lines = {}};
    for (int i = 2; i < a.rest.size(); ++i) {
        const QStringList parts = a.rest[i].split(u':');
        // Kinds without a price column take exactly GOODS:COUNT; the others accept an optional
        // third part for the price. For example, "A01:3:9.5" gives goods A01, quantity 3 and price
        // 9.5.
        const bool counted = k.priceCol.isEmpty();
        if (parts.size() < 2 || parts.size() > (counted ? 2 : 3) || parts[0].isEmpty())
            return usageError(err, QStringLiteral("商品行应写作 %1: %2").arg(counted ? QStringLiteral("GOODS:COUNTED") : QStringLiteral("GOODS:QTY[:PRICE]"), a.rest[i]));
        // Quantity and price stay as text here; saveNewDocument converts and checks them.
        doc.lines.push_back({parts[0], parts[1], parts.size() > 2 ? parts[2] : QString()});
    }
    // The right is checked after parsing, so a malformed command reports its usage error even to
    // an operator without the right.
    if (!mayEnter(k))
        return noRight(err, ck->terms.caption);
    return refusable(err, [&] {
        QString number;
        // number is captured by reference because the save runs inside retryOnConflict's callback;
        // it is printed only after that call returns.
        retryOnConflict(books(), [&] { number = saveNewDocument(*ck, *flow, doc); });
        out << QStringLiteral("已保存%1单据 %2").arg(ck->terms.caption, number) << "\n";
        return kDone;
    });
}

// The stored document a command names by its number, the one word after the subcommand:
// its kind and flow. No kind: the usage or the refusal is printed, rc is the exit code.
struct StoredDoc {
    QString number;
    const CliDocKind *kind = nullptr;
    // The flow exists only when a kind matched the number.
    std::unique_ptr<DocumentFlow> flow;
    // rc is kDone unless storedDocument printed a usage error or a refusal.
    int rc = kDone;
};

StoredDoc storedDocument(const DocArgs &a, const QString &usage, QTextStream &err)
{
    StoredDoc d;
    // Exactly one word, the number, must follow the subcommand.
    if (a.rest.size() != 2) {
        d.rc = usageError(err, usage);
        return d;
    }
    d.number = a.rest[1];
    // The kind is chosen from the number itself. If the flow then reports a negative status, the
    // kind is cleared, so callers treat the document as absent.
    d.kind = kindOfNumber(d.number);
    if (d.kind) {
        d.flow = d.kind->make();
        if (d.flow->status(d.number) < 0)
            d.kind = nullptr;
    }
    // An unknown prefix and a missing document both reach this line and print the same not-found
    // refusal.
    if (!d.kind)
        d.rc = refused(err, QStringLiteral("单据%1不存在").arg(d.number));
    return d;
}

int docAudit(const DocArgs &a, QTextStream &out, QTextStream &err, bool audit)
{
    StoredDoc d = storedDocument(a,
                                 audit ? QStringLiteral("用法: jxc-cli doc audit NUMBER [--paid AMOUNT] [--mode N] [--note TEXT]")
                                       : QStringLiteral("用法: jxc-cli doc unaudit NUMBER"),
                                 err);
    if (!d.kind)
        return d.rc;
    const DocKind &k = d.flow->kind();
    // Any of --paid, --mode or --note selects the dialog form of audit. noteGiven makes --note
    // count even when its text is empty.
    const bool dialog = !a.paid.isEmpty() || !a.mode.isEmpty() || a.noteGiven;
    // Only kinds whose audit has a dialog accept these options; unaudit never looks at them.
    if (audit && dialog && !d.kind->terms.auditDialog)
        return usageError(err, QStringLiteral("%1的审核没有对话框: 不能用 --paid, --mode, --note").arg(d.kind->terms.caption));
    // Unaudit needs the same audit right as audit.
    if (!checkRight(k.rightsColumn, k.auditRight))
        return noRight(err, d.kind->terms.auditRightName);
    return refusable(err, [&] {
        if (!audit) {
            d.flow->unCheck(d.number);
            out << QStringLiteral("已取消审核 %1").arg(d.number) << "\n";
            return kDone;
        }
        if (dialog) {
            // The dialog opens with the document's paid amount, mode and note.
            const Recordset head = books().query(QStringLiteral("select * from %1 where gl_djh=?").arg(k.headTable), {d.number});
            AuditInput in;
            in.paid = numberText(k.rowSign * head.number(k.paidCol));
            in.mode = int(head.integer(k.modeCol));
            in.note = head.text(k.noteCol);
            double paid = 0;
            if (!a.paid.isEmpty()) {
                // A bad --paid returns kUsage even though it happens inside refusable.
                if (!toNumber(a.paid, paid))
                    return usageError(err, notANumber(a.paid));
                in.paid = numberText(paid);
            }
            if (!a.mode.isEmpty()) {
                bool ok = false;
                in.mode = a.mode.toInt(&ok);
                // A mode is an index into k.modes, so with three modes only 0 to 2 pass, and the
                // message names 2 as the top value.
                if (!ok || in.mode < 0 || in.mode >= k.modes.size())
                    return usageError(err, QStringLiteral("结算方式应为 0 到 %1: %2").arg(k.modes.size() - 1).arg(a.mode));
            }
            if (a.noteGiven)
                in.note = a.note;
            d.flow->checkWithDialog(d.number, in);
        } else {
            // checkAll returns a reason text; an empty text means the document was audited.
            const QString why = d.flow->checkAll({d.number});
            if (!why.isEmpty())
                return refused(err, why);
        }
        out << QStringLiteral("已审核 %1").arg(d.number) << "\n";
        return kDone;
    });
}

int docDelete(const DocArgs &a, QTextStream &out, QTextStream &err)
{
    StoredDoc d = storedDocument(a, QStringLiteral("用法: jxc-cli doc delete NUMBER"), err);
    if (!d.kind)
        return d.rc;
    // Pending documents are deleted on the pending tab, which the audit right opens.
    if (!checkRight(d.flow->kind().rightsColumn, d.flow->kind().auditRight))
        return noRight(err, d.kind->terms.auditRightName);
    // Deletion runs through refusable like the other changes, so a refusal from the flow prints
    // its message and ends the command refused.
    return refusable(err, [&] {
        d.flow->deleteDocument(d.number);
        out << QStringLiteral("已删除 %1").arg(d.number) << "\n";
        return kDone;
    });
}

// Must match lineCells column for column. Kinds with a book quantity column return early, with
// only the counted, book and difference columns after the goods fields.
QStringList lineCaptions(const CliDocKind &ck, const DocKind &k)
{
    QStringList c{QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"), QStringLiteral("规格型号"), QStringLiteral("颜色")};
    if (!k.bookQtyCol.isEmpty())
        return c << ck.terms.qtyCaption << QStringLiteral("库存数量") << QStringLiteral("差异数量");
    if (!k.priceCol.isEmpty())
        c << QStringLiteral("单价");
    if (!k.rateCol.isEmpty())
        c << QStringLiteral("折扣");
    c << ck.terms.qtyCaption;
    if (!k.amountCol.isEmpty())
        c << ck.terms.amountCaption;
    return c;
}

QStringList lineCells(const DocKind &k, const Recordset &rs)
{
    QStringList c;
    for (const char *f : {"g_sn", "g_name", "dw_name", "gg_name", "color_name"})
        c << rs.text(QLatin1String(f));
    if (!k.bookQtyCol.isEmpty())
        return c << rs.text(k.qtyCol) << rs.text(k.bookQtyCol) << numberText(rs.number(k.qtyCol) - rs.number(k.bookQtyCol));
    if (!k.priceCol.isEmpty())
        c << rs.text(k.priceCol);
    if (!k.rateCol.isEmpty())
        c << rs.text(k.rateCol);
    c << rs.text(k.qtyCol);
    if (!k.amountCol.isEmpty())
        c << rs.text(k.amountCol);
    return c;
}

int docShow(const DocArgs &a, RowFormat format, QTextStream &out, QTextStream &err)
{
    StoredDoc d = storedDocument(a, QStringLiteral("用法: jxc-cli doc show NUMBER [--format tsv|csv|json]"), err);
    if (!d.kind)
        return d.rc;
    const DocKind &k = d.flow->kind();
    // The prefix pattern fills headSelect's like parameter, and the extra condition pins down the
    // one document.
    Recordset head = books().query(headSelect(k) + QStringLiteral("and a.gl_djh=?"), {k.prefix + u'%', d.number});
    // The head is moved to its first row before headCells reads from it.
    head.first();
    // Lines are joined to jxc_goods for names, units, specifications and colours, and listed in id
    // order. A line whose goods row is missing still appears, with empty goods fields.
    const Recordset lines = books().query(QStringLiteral("select b.*,a.g_name,a.dw_name,a.gg_name,a.color_name from %1 b left outer join "
                                                         "jxc_goods a on a.g_sn=b.g_sn where b.gl_djh=? order by b.id")
                                              .arg(k.lineTable),
                                          {d.number});
    const QStringList captions = headCaptions(*d.kind, k);
    const QStringList cells = headCells(*d.kind, k, head);
    if (format == RowFormat::Json) {
        // One object: the head's fields, then its lines as an array under "商品".
        QStringList members;
        for (int i = 0; i < captions.size(); ++i)
            members << RowWriter::jsonString(captions[i]) + u':' + RowWriter::jsonString(cells[i]);
        out << "{" << members.join(u',') << "," << RowWriter::jsonString(QStringLiteral("商品")) << ":";
        // The lines writer's output becomes the value of that key, and finish is called before the
        // closing brace is written.
        RowWriter w(out, format, lineCaptions(*d.kind, k));
        Recordset rs = lines;
        for (rs.first(); !rs.eof(); rs.next())
            w.row(lineCells(k, rs));
        w.finish();
        out << "}\n";
        return kDone;
    }
    {
        // This inner scope ends the head writer before the separator and the lines writer begin.
        RowWriter w(out, format, captions);
        w.row(cells);
    }
    // In CSV the two tables are separated by CRLF; the other forms use LF.
    out << (format == RowFormat::Csv ? "\r\n" : "\n");
    RowWriter w(out, format, lineCaptions(*d.kind, k));
    Recordset rs = lines;
    for (rs.first(); !rs.eof(); rs.next())
        w.row(lineCells(k, rs));
    return kDone;
}

// Appending the last second of the day keeps rows stamped later on that day inside the range. With
// no --to, the bound is the last day of year 9999.
QString rangeEnd(const QString &to)
{
    return (to.isEmpty() ? QStringLiteral("9999-12-31") : to) + QStringLiteral(" 23:59:59");
}

int docList(const DocArgs &a, RowFormat format, QTextStream &out, QTextStream &err)
{
    if (a.rest.size() != 2)
        return usageError(err, QStringLiteral("用法: jxc-cli doc list KIND [--pending|--audited] [--from DATE] [--to DATE] [--partner CODE]"));
    const CliDocKind *ck = findDocKind(a.rest[1]);
    if (!ck)
        return usageError(err, QStringLiteral("没有这种单据: %1 (可用: %2)").arg(a.rest[1], docKindCodes().join(u' ')));
    // Using both flags would ask for status 0 and status 1 at once.
    if (a.pending && a.audited)
        return usageError(err, QStringLiteral("--pending 和 --audited 只能用一个"));
    for (const QString &d : {a.from, a.to})
        if (!d.isEmpty() && !validDate(d))
            return usageError(err, QStringLiteral("日期应写作 yyyy-MM-dd: %1").arg(d));
    const auto flow = ck->make();
    const DocKind &k = flow->kind();
    // A missing --from becomes 0000-00-00, which sits below any yyyy-MM-dd value.
    QString sql = headSelect(k) + QStringLiteral("and a.%1>=? and a.%1<=? ").arg(k.dateCol);
    QVariantList params{k.prefix + u'%', a.from.isEmpty() ? QStringLiteral("0000-00-00") : a.from, rangeEnd(a.to)};
    // --audited binds status 1 and --pending binds status 0; with neither flag, every status is
    // listed.
    if (a.pending || a.audited) {
        sql += QStringLiteral("and a.%1=? ").arg(k.statusCol);
        params << (a.audited ? 1 : 0);
    }
    // --partner must equal the partner code exactly, and it is ignored for kinds without a
    // partner.
    if (!a.partner.isEmpty() && k.hasPartner()) {
        sql += QStringLiteral("and a.%1=? ").arg(k.partnerCol);
        params << a.partner;
    }
    sql += QStringLiteral("order by a.%1,a.gl_djh").arg(k.dateCol);
    Recordset rs = books().query(sql, params);
    RowWriter w(out, format, headCaptions(*ck, k));
    for (rs.first(); !rs.eof(); rs.next())
        w.row(headCells(*ck, k, rs));
    return kDone;
}

// ---------------------------------------------------------------- entry

const struct {
    // The command word, matched without regard to case in entryKindOf.
    const char *code;
    EntryKind kind;
} kEntryKinds[] = {{"ysk", EntryKind::Receivable}, {"sk", EntryKind::Collection}, {"yf", EntryKind::Payable}, {"fk", EntryKind::Payment}};

// On no match, kind is left untouched. "YSK" matches the same as "ysk".
bool entryKindOf(const QString &code, EntryKind &kind)
{
    for (const auto &e : kEntryKinds)
        if (code.compare(QLatin1String(e.code), Qt::CaseInsensitive) == 0) {
            kind = e.kind;
            return true;
        }
    return false;
}

int entryNew(const DocArgs &a, QTextStream &out, QTextStream &err)
{
    EntryKind kind;
    // Because of the short-circuit, kind is read only after entryKindOf has set it.
    if (a.rest.size() != 2 || !entryKindOf(a.rest[1], kind))
        return usageError(err, QStringLiteral("用法: jxc-cli entry new ysk|sk|yf|fk --partner CODE --date YYYY-MM-DD --amount X [--note TEXT]"));
    double amount = 0;
    // An empty --amount fails toNumber, so the amount is effectively required.
    if (!toNumber(a.amount, amount))
        return usageError(err, notANumber(a.amount));
    if (!validDate(a.date))
        return usageError(err, QStringLiteral("日期应写作 yyyy-MM-dd: %1").arg(a.date));
    const AccountEntries entries(kind);
    const EntryKindSpec &k = entries.kind();
    // All four entry kinds check their right in the wlzk rights column.
    if (!checkRight(QStringLiteral("wlzk"), k.right))
        return noRight(err, k.caption);
    // On success, add puts the new row's id in value, and the number printed is read back from
    // jxc_ysyfk by that id.
    const MasterResult r = entries.add({a.partner, a.date, amount, a.note});
    if (!r)
        return refused(err, r.message);
    const QString number = getSqlValue(QStringLiteral("select gl_djh from jxc_ysyfk where id=?"), {r.value.toLongLong()});
    out << QStringLiteral("已保存%1 %2").arg(k.caption, number) << "\n";
    return kDone;
}

int entryDelete(const DocArgs &a, QTextStream &out, QTextStream &err)
{
    if (a.rest.size() != 2)
        return usageError(err, QStringLiteral("用法: jxc-cli entry delete NUMBER"));
    const QString number = a.rest[1];
    // The number's prefix picks the kind. The first kind whose prefix matches decides: if it has
    // no such row, the search stops there and the number is reported as not an entry.
    for (const auto &e : kEntryKinds) {
        const AccountEntries entries(e.kind);
        const EntryKindSpec &k = entries.kind();
        if (!number.startsWith(k.prefix, Qt::CaseInsensitive))
            continue;
        const QString id = getSqlValue(QStringLiteral("select id from jxc_ysyfk where gl_djh=? and k_djlx=? and k_djtxt=?"),
                                       {number, k.prefix, k.kindText});
        if (id.isEmpty())
            break;
        // The right is checked only once the entry is found, so a missing number is reported
        // before a missing right.
        if (!checkRight(QStringLiteral("wlzk"), k.right))
            return noRight(err, k.caption);
        const MasterResult r = entries.remove(id.toLongLong());
        if (!r)
            return refused(err, r.message);
        out << QStringLiteral("已删除 %1").arg(number) << "\n";
        return kDone;
    }
    return refused(err, AccountEntries::kNotAnEntry);
}

int entryList(const DocArgs &a, RowFormat format, QTextStream &out, QTextStream &err)
{
    EntryKind only = EntryKind::Receivable;
    // At most one kind may be given, and an unknown one is a usage error.
    if (a.rest.size() > 2 || (a.rest.size() == 2 && !entryKindOf(a.rest[1], only)))
        return usageError(err, QStringLiteral("用法: jxc-cli entry list [ysk|sk|yf|fk] [--from DATE] [--to DATE] [--partner CODE]"));
    for (const QString &d : {a.from, a.to})
        if (!d.isEmpty() && !validDate(d))
            return usageError(err, QStringLiteral("日期应写作 yyyy-MM-dd: %1").arg(d));
    const QString from = a.from.isEmpty() ? QStringLiteral("0000-00-00") : a.from;
    // Unlike docList, the upper bound here is the bare date with no time part.
    const QString to = a.to.isEmpty() ? QStringLiteral("9999-12-31") : a.to;
    // Builds the cells of one entry in its own window's columns. The partner name column is named
    // from the kind's partner prefix, and the k_fkfs cell appears only for kinds with an fkfs
    // caption.
    const auto cellsOf = [](const EntryKindSpec &k, const Recordset &rs) {
        QStringList c{rs.text(QStringLiteral("gl_djh")), rs.text(QStringLiteral("k_rq")), rs.text(k.partner.prefix + QStringLiteral("_name")),
                      rs.text(k.amountColumn())};
        if (!k.fkfsCaption.isEmpty())
            c << rs.text(QStringLiteral("k_fkfs"));
        return c << rs.text(QStringLiteral("a_name")) << rs.text(QStringLiteral("k_note"));
    };
    if (a.rest.size() == 2) {
        // One kind: its window's list.
        const AccountEntries entries(only);
        const EntryKindSpec &k = entries.kind();
        QStringList captions{QStringLiteral("单据编号"), QStringLiteral("开单日期"), k.partnerCaption, k.amountCaption};
        if (!k.fkfsCaption.isEmpty())
            captions << k.fkfsCaption;
        captions << QStringLiteral("操作员") << QStringLiteral("备注");
        Recordset rs = entries.list(from, to, a.partner);
        RowWriter w(out, format, captions);
        for (rs.first(); !rs.eof(); rs.next())
            w.row(cellsOf(k, rs));
        return kDone;
    }
    // All four: one list under captions they share.
    RowWriter w(out, format,
                {QStringLiteral("单据编号"), QStringLiteral("类型"), QStringLiteral("开单日期"), QStringLiteral("往来单位"), QStringLiteral("金额"),
                 QStringLiteral("操作员"), QStringLiteral("备注")});
    for (const auto &e : kEntryKinds) {
        const AccountEntries entries(e.kind);
        const EntryKindSpec &k = entries.kind();
        Recordset rs = entries.list(from, to, a.partner);
        for (rs.first(); !rs.eof(); rs.next()) {
            const QStringList c = cellsOf(k, rs);
            // The shared list drops the kind-specific k_fkfs cell and puts the kind's caption in
            // as the type. Operator and note are read by name because their index in c depends on
            // the kind.
            w.row({c[0], k.caption, c[1], c[2], c[3], rs.text(QStringLiteral("a_name")), rs.text(QStringLiteral("k_note"))});
        }
    }
    return kDone;
}

} // namespace

// With no name, admin is used. The returned text is empty on success and holds the refusal
// otherwise. Session parameters are loaded only after the operator is found, and then the name and
// role come from its row.
QString useOperator(const QString &name)
{
    const QString who = name.isEmpty() ? QStringLiteral("admin") : name;
    const Recordset rs = books().query(QStringLiteral("select a_name,r_sn from jxc_admin where a_name=?"), {who});
    if (rs.recordCount() == 0)
        return QStringLiteral("该操作员已不存在！");
    loadSessionParams();
    session().adminName = rs.cellText(0, 0);
    session().roleSn = rs.cellText(0, 1);
    return {};
}

QString findPartner(const DocumentFlow &flow, const QString &text, bool byName)
{
    const DocKind &k = flow.kind();
    const QString t = text.trimmed();
    // A kind without a partner, or blank text, gives an empty result.
    if (!k.hasPartner() || t.isEmpty())
        return {};
    // Forbidden suppliers and customers are not offered.
    QString forbid;
    if (k.partnerTable == u"jxc_ghsxx")
        forbid = QStringLiteral(" and (ghs_forbid=0 or ghs_forbid is null)");
    else if (k.partnerTable == u"jxc_khxx")
        forbid = QStringLiteral(" and (kh_forbid=0 or kh_forbid is null)");
    // The code column is tried first; with byName, the name column is tried next. top 1 with order
    // by id picks the earliest matching row. An empty result means not found or forbidden.
    QString sn = getSqlValue(QStringLiteral("select top 1 %1 from %2 where %1=?%3 order by id").arg(k.partnerCol, k.partnerTable, forbid), {t});
    if (sn.isEmpty() && byName)
        sn = getSqlValue(QStringLiteral("select top 1 %1 from %2 where %3=?%4 order by id").arg(k.partnerCol, k.partnerTable, k.partnerNameCol, forbid),
                         {t});
    return sn;
}

bool GoodsLookup::find(const QString &code, Goods &goods)
{
    // The cache is keyed by the text as typed, so a goods code and a barcode for the same goods
    // are cached separately.
    if (const auto it = m_found.constFind(code); it != m_found.constEnd()) {
        goods = *it;
        return true;
    }
    // A goods code first, then a barcode; an enabled goods wins over a disabled one.
    Recordset g = books().query(QStringLiteral("select top 1 g_sn,g_name,g_jy from jxc_goods where g_sn=? and g_sn<>'00000000'"), {code});
    if (g.recordCount() == 0)
        g = books().query(QStringLiteral("select top 1 g_sn,g_name,g_jy from jxc_goods where g_sptm=? and g_sptm<>'' "
                                         "and g_sn<>'00000000' order by g_jy,id"),
                          {code});
    if (g.recordCount() == 0)
        return false; // asked again next time: it may be made meanwhile
    goods.sn = g.cellText(0, 0);
    goods.name = g.cellText(0, 1);
    // The goods counts as disabled only when g_jy reads True or 1.
    goods.disabled = g.cellText(0, 2) == u"True" || g.cellText(0, 2) == u"1";
    m_found.insert(code, goods);
    return true;
}

QString saveNewDocument(const CliDocKind &ck, const DocumentFlow &flow, const NewDocument &doc, GoodsLookup *goods)
{
    // Without a shared lookup, a local cache serves just this one document.
    GoodsLookup once;
    if (!goods)
        goods = &once;
    const DocKind &k = flow.kind();
    QString partner;
    if (k.hasPartner()) {
        // With no partner given, the kind's default function is used when it has one. partnerFound
        // skips the lookup for a code already resolved. Otherwise the text is looked up by code,
        // then by name.
        partner = doc.partner.isEmpty() ? (ck.terms.defaultPartner ? ck.terms.defaultPartner() : QString())
            : doc.partnerFound              ? doc.partner
                                            : findPartner(flow, doc.partner, true);
        if (partner.isEmpty())
            throw Refusal{ck.terms.noPartnerMsg};
    }
    int mode = 0;
    // A mode is parsed only for money kinds without a fixed mode; otherwise 0 is used, whatever
    // --mode says.
    if (!doc.mode.isEmpty() && k.hasMoney() && k.fixedMode < 0) {
        bool ok = false;
        mode = doc.mode.toInt(&ok);
        if (!ok || mode < 0 || mode >= k.modes.size())
            throw Refusal{QStringLiteral("结算方式应为 0 到 %1: %2").arg(k.modes.size() - 1).arg(doc.mode)};
    }
    double paid = 0;
    if (!doc.paid.isEmpty() && !toNumber(doc.paid, paid))
        throw Refusal{notANumber(doc.paid)};

    // Inside an import's transaction nothing of its own: a refusal ends that one whole.
    Transaction tx(books(), Transaction::Mode::Join);
    // Every line is put under the flow's draft key, and that same key is the number handed to
    // save.
    const QString key = flow.draftKey();
    for (const NewDocLine &l : doc.lines) {
        GoodsLookup::Goods g;
        // Lines are checked in order, and the first failure throws, so tx.commit is never reached.
        if (!goods->find(l.goods, g))
            throw Refusal{QStringLiteral("没有编号或条码为“%1”的商品！").arg(l.goods)};
        const QString &sn = g.sn;
        const QString &name = g.name;
        if (g.disabled)
            throw Refusal{QStringLiteral("商品“%1”已禁用，不能开单！").arg(name)};
        // The stock as it is now, for the kinds the window holds to it.
        const bool heldToStock = !ck.terms.zeroStockMsg.isEmpty() || !ck.terms.overStockMsg.isEmpty();
        // Stock is read only for kinds that carry a stock message; the others keep 0 and never
        // read it.
        const double stock = heldToStock ? getSqlValue(QStringLiteral("select g_kc from jxc_goods where g_sn=?"), {sn}).toDouble() : 0;
        LineValues v;
        if (!toNumber(l.qty, v.qty))
            throw Refusal{notANumber(l.qty)};
        // mayIssue judges from the stock alone. The over-stock check then compares quantity with
        // stock unless negative stock is allowed: for example, stock 5 with quantity 7 is refused.
        if (!ck.terms.zeroStockMsg.isEmpty() && !DocumentFlow::mayIssue(stock))
            throw Refusal{ck.terms.zeroStockMsg};
        if (!ck.terms.overStockMsg.isEmpty() && v.qty > stock && !DocumentFlow::negativeStockAllowed())
            throw Refusal{ck.terms.overStockMsg};
        if (!ck.terms.offer.offers(sn, partner))
            throw Refusal{QStringLiteral("商品“%1”不在本单据可选的商品中！").arg(name)};
        // A typed price is refused only when the kind has a priceEditable function and it returns
        // false.
        if (!l.price.isEmpty() && ck.terms.priceEditable && !ck.terms.priceEditable())
            throw Refusal{QStringLiteral("%1的单价不能修改！").arg(ck.terms.caption)};
        if (!l.price.isEmpty()) {
            if (!toNumber(l.price, v.price))
                throw Refusal{notANumber(l.price)};
        } else if (ck.terms.defaultPrice) {
            v.price = ck.terms.defaultPrice(sn, true);
        }
        flow.putLine(LineTarget::NewLine, key, 0, sn, v);
    }
    DocHeaderInput in;
    in.number = key;
    in.partner = partner;
    in.date = doc.date;
    // The paid box follows the payable amount until the operator types another.
    in.paid = doc.paid.isEmpty() ? numberText(flow.shownPayableOf(key)) : numberText(paid);
    in.note = doc.note;
    in.mode = mode;
    // save returns the stored number, which is what callers print.
    const QString number = flow.save(in);
    tx.commit();
    return number;
}

namespace {

// One subcommand of a group: its name, and what it runs given the output form.
struct SubCommand {
    const char16_t *name;
    std::function<int(RowFormat)> run;
};

// What every doc and entry command checks first (the output form, a subcommand, the
// operator), then the subcommand named; its exit code.
int runSubcommand(const DocArgs &a, const QString &group, const QString &usage, std::initializer_list<SubCommand> subs,
                  QTextStream &err)
{
    // The format is checked first, even for subcommands that never use it.
    RowFormat format;
    if (!parseRowFormat(a.format, format))
        return usageError(err, QStringLiteral("--format 只能是 tsv, csv 或 json: %1").arg(a.format));
    if (a.rest.isEmpty())
        return usageError(err, usage);
    // The operator is set before dispatch, so every subcommand's rights checks see it.
    if (const QString why = useOperator(a.operatorName); !why.isEmpty())
        return refused(err, why);
    const QString sub = a.rest.first();
    // Subcommand names must match exactly, case included.
    for (const SubCommand &s : subs)
        if (sub == QStringView(s.name))
            return s.run(format);
    return usageError(err, QStringLiteral("没有这个命令: %1 %2").arg(group, sub));
}

} // namespace

// Only show and list receive the parsed format; the other subcommands ignore it.
int docCommand(const DocArgs &a, QTextStream &out, QTextStream &err)
{
    return runSubcommand(a, QStringLiteral("doc"), QStringLiteral("用法: jxc-cli doc new|audit|unaudit|delete|show|list ..."),
                         {{u"new", [&](RowFormat) { return docNew(a, out, err); }},
                          {u"audit", [&](RowFormat) { return docAudit(a, out, err, true); }},
                          {u"unaudit", [&](RowFormat) { return docAudit(a, out, err, false); }},
                          {u"delete", [&](RowFormat) { return docDelete(a, out, err); }},
                          {u"show", [&](RowFormat f) { return docShow(a, f, out, err); }},
                          {u"list", [&](RowFormat f) { return docList(a, f, out, err); }}},
                         err);
}

// Only list uses the parsed format; new and delete ignore it.
int entryCommand(const DocArgs &a, QTextStream &out, QTextStream &err)
{
    return runSubcommand(a, QStringLiteral("entry"), QStringLiteral("用法: jxc-cli entry new|delete|list ..."),
                         {{u"new", [&](RowFormat) { return entryNew(a, out, err); }},
                          {u"delete", [&](RowFormat) { return entryDelete(a, out, err); }},
                          {u"list", [&](RowFormat f) { return entryList(a, f, out, err); }}},
                         err);
}

} // namespace jxc::cli
