#pragma once

#include "docflow/doc_kind.h"

#include <QString>
#include <QStringList>

namespace jxc {

class Recordset;

// What the operator enters when saving a document. Amounts are as shown (positive);
// the kind's sign is applied when they are stored.
struct DocHeaderInput {
    QString number;   // the draft key the lines were entered under, or a number drawn with them
    QString partner;  // supplier / customer / department code
    QString date;     // yyyy-MM-dd
    QString paid;     // paid amount as typed (number text)
    QString note;
    int mode = 0;     // settlement list index
};

// What the audit dialog takes.
struct AuditInput {
    QString paid;
    int mode = 0;
    QString note;
};

// Where a line written through putLine goes.
enum class LineTarget {
    NewLine,      // a new line of the document being entered
    EntryLine,    // an existing line of the document being entered
    NewScratch,   // a new scratch line of the add-goods window
    Scratch,      // an existing scratch line
    PendingLine,  // an existing line of a pending document
};

struct LineValues {
    double price = 0;
    double qty = 0;
    double rate = 1; // discount rate; 1 where the kind has none
    double amount() const { return price * rate * qty; }
};

// The life of a stock document: lines under a number, save as pending, audit into the
// ledgers, un-audit back to pending, delete. Every operation is one transaction: it
// happens whole or not at all, and the error reaches the caller as SqlError. Save, audit
// and withdrawal that lose a race with another workstation start again from the beginning.
class DocumentFlow
{
public:
    explicit DocumentFlow(DocKind kind);
    virtual ~DocumentFlow() = default;

    const DocKind &kind() const { return m_kind; }

    // Whether goods with this stock may be taken out: stock above 0 as it is (unrounded), or
    // going below zero allowed.
    static bool mayIssue(double stock);
    // Going below zero stock is allowed at all: cs_kc on.
    static bool negativeStockAllowed();

    // ---- numbers and lines
    // The lines of a document being entered are kept under a draft key of the workstation's
    // own until it is saved: the prefix, '#' and a random token. It is no number, so no other
    // workstation's document ever takes these lines, and the save draws the number (save).
    static constexpr char kDraftMark = '#';
    QString draftKey() const;
    bool isDraftKey(const QString &key) const;
    // Next free number for the date; a number whose lines were left without a header is
    // skipped, so stale lines never join a new document. Inside a transaction the number
    // stays this transaction's until it ends: other workstations asking for one wait.
    // Lines and save belong in that same transaction (or under a draft key).
    QString newNumber(const QString &date) const;
    // The number a document of that date saved now would get, to show while it is entered;
    // nothing is reserved ("" when the day has no numbers left).
    QString shownNumber(const QString &date) const;
    // Moves the lines of `number` to a number of the new date; returns it (the old number
    // when nothing could be moved). A draft key stays as it is.
    QString renumber(const QString &number, const QString &date) const;
    int lineCount(const QString &number) const;
    // Copies the operator's scratch lines onto the document, then clears them; a pending
    // document's amounts follow in the same transaction.
    void takeScratchLines(const QString &number) const;
    // Writes one line (or scratch line); a pending document's amounts follow in the same
    // transaction. Quantities must be above 0.
    void putLine(LineTarget target, const QString &number, qint64 lineId, const QString &goods, const LineValues &v) const;
    // Lines of a number that never became a document (discarded by the window).
    void discardLines(const QString &number) const;
    // Sum of the amounts of the lines, as text ("" when no lines); the discount pseudo-goods
    // "00000000" does not count.
    QString payableOf(const QString &number) const;
    // The same sum to the money decimals: what is shown and what is owed.
    double shownPayableOf(const QString &number) const;

    // ---- pending documents
    bool headerExists(const QString &number) const;
    int status(const QString &number) const; // -1 when there is no header
    // Returns the number the document is saved under. Lines under a draft key get the next
    // free number of the document's date, drawn in the save's transaction; a number given
    // is kept unless another workstation's document took it first. The lines follow.
    QString save(const DocHeaderInput &in) const;
    // Payable of a pending document follows its lines; the paid amount stays unless the
    // kind resets it too.
    void updateCheckShdjYfje(const QString &number) const;
    // Deletes one line; the last line takes the header with it.
    void deleteLine(const QString &number, qint64 lineId) const;
    void deleteDocument(const QString &number) const;

    // ---- audit
    void checkDj(const QString &number) const;                       // bulk audit of one document
    void checkWithDialog(const QString &number, const AuditInput &in) const; // the audit dialog
    // In list order, all or none; documents the kind refuses (auditRefusal) are passed over
    // and their refusals returned, one after another ("" when none).
    QString checkAll(const QStringList &numbers) const;
    void unCheck(const QString &number) const;
    QString unCheckAll(const QStringList &numbers) const;

    // Why the document may not be audited / un-audited now; "" when it may. The stock tests
    // of the audit and the withdrawal come on top and refuse with their own message.
    virtual QString auditRefusal(const QString &number) const;
    virtual QString unauditRefusal(const QString &number) const;

protected:
    // The kind's tests before a document is saved; throws SqlError with the refusal.
    virtual void checkBeforeSave(const DocHeaderInput &in) const;
    // The insert-select of the stock-ledger rows (one per line). Its parameters, in this
    // order: the note, the auditor, the audit date, the document number.
    virtual QString ledgerInsertSql() const;
    // The note typed in the audit dialog as it is stored.
    virtual QString dialogNote(const QString &typed) const;
    // Goods record changes of one line at audit, before the ledger re-run; and their reversal.
    virtual void goodsOnAudit(const Recordset &line, const QString &partner) const;
    virtual void goodsOnUnaudit(const Recordset &line) const;
    // The kind's last word on its lines at audit, before anything is posted (a count takes
    // the book stock of its date); totals kept on the head follow.
    virtual void linesAtAudit(const QString &number, const QString &date) const;

private:
    QString saveOnce(const DocHeaderInput &in) const;
    QString freeNumber(const QString &date) const;
    void insertHead(const DocHeaderInput &in, const QString &number) const;
    void audit(const QString &number, const AuditInput *dialog) const;
    void withdraw(const QString &number) const;
    // Makes other workstations' audits and withdrawals of these documents, their goods and
    // partners wait until this transaction ends.
    void lockLedgers(const QStringList &numbers) const;
    QStringList ledgerKeys(const QStringList &numbers) const;
    QString numbersKey() const;                          // the kind's numbering
    QString documentKey(const QString &number) const;    // one document
    // Refuse, where stock may not go below zero, an audit that would take it there, or a
    // withdrawal of goods brought in that the ledger has since given out.
    void testStockAtAudit(const QString &number, const QString &date) const;
    void testStockAtWithdrawal(const QString &number) const;
    double signedMoney(double shown) const;
    void updateHeadSums(const QString &number) const;
    double bookQty(const QString &goods) const;

    DocKind m_kind;
};

} // namespace jxc
