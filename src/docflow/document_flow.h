#pragma once

#include "docflow/doc_kind.h"

#include <QString>
#include <QStringList>

namespace jxc {

class Recordset;

// What the operator enters when saving a document.
struct DocHeaderInput {
    QString number;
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

// The life of a stock document: lines under a number, save as pending, audit into the
// ledgers, un-audit back to pending, delete. Every operation is one transaction: it
// happens whole or not at all, and the error reaches the caller as SqlError.
class DocumentFlow
{
public:
    explicit DocumentFlow(DocKind kind);
    virtual ~DocumentFlow() = default;

    const DocKind &kind() const { return m_kind; }

    // ---- numbers and lines
    // Next free number for the date; a number whose lines were left without a header is
    // skipped, so stale lines never join a new document.
    QString newNumber(const QString &date) const;
    // Moves the lines of `number` to a number of the new date; returns it (the old number
    // when nothing could be moved).
    QString renumber(const QString &number, const QString &date) const;
    int lineCount(const QString &number) const;
    // Copies the operator's scratch lines onto the document, then clears them.
    void takeScratchLines(const QString &number) const;
    // Lines of a number that never became a document (discarded by the window).
    void discardLines(const QString &number) const;
    // Sum of the amounts of the lines, as text ("" when no lines); the discount pseudo-goods
    // "00000000" does not count.
    QString payableOf(const QString &number) const;

    // ---- pending documents
    bool headerExists(const QString &number) const;
    int status(const QString &number) const; // -1 when there is no header
    void save(const DocHeaderInput &in) const;
    // Payable of a pending document follows its lines; the paid amount stays.
    void updateCheckShdjYfje(const QString &number) const;
    // Deletes one line; the last line takes the header with it.
    void deleteLine(const QString &number, qint64 lineId) const;
    void deleteDocument(const QString &number) const;

    // ---- audit
    void checkDj(const QString &number) const;                       // bulk audit of one document
    void checkWithDialog(const QString &number, const AuditInput &in) const; // the audit dialog
    void checkAll(const QStringList &numbers) const;                 // in list order, all or none
    void unCheck(const QString &number) const;
    void unCheckAll(const QStringList &numbers) const;

protected:
    // The kind's insert-select of its stock-ledger rows (one per line). Its parameters, in
    // this order: the note, the auditor, the audit date, the document number.
    virtual QString ledgerInsertSql() const = 0;
    // The note typed in the audit dialog as it is stored.
    virtual QString dialogNote(const QString &typed) const;
    // Goods record changes of one line at audit, before the ledger re-run; and their reversal.
    virtual void goodsOnAudit(const Recordset &line, const QString &partner) const = 0;
    virtual void goodsOnUnaudit(const Recordset &line) const = 0;
    // Columns of a new header beyond the common ones (for example j_th := 0).
    virtual void fillHeaderExtras(Recordset &head) const;
    // The scratch-line columns copied into the kind's line table.
    virtual QString scratchInsertSql(const QString &number) const;

private:
    void audit(const QString &number, const AuditInput *dialog) const;

    DocKind m_kind;
};

} // namespace jxc
