#pragma once

#include "docflow/document_flow.h"
#include "docflow/entry_terms.h"

namespace jxc {

// 库存盘点 (PD): counted quantities beside the book quantities. The book quantity is taken
// when the goods is put on the list and taken again at the audit, as the ledger holds it on
// the count's date; the audit posts the difference at the average cost then current, so the
// counted figure is what the books hold after it. No partner, no money. A stock-taking stands only at the end of the books: none may follow
// it, neither another stock-taking nor any movement.
class StockTaking : public DocumentFlow
{
public:
    StockTaking();
    static DocKind describe();
    static EntryTerms terms();

    QString auditRefusal(const QString &number) const override;
    QString unauditRefusal(const QString &number) const override;

protected:
    void checkBeforeSave(const DocHeaderInput &in) const override;
    // Every line posts, whether its goods' supplier is known or not.
    QString ledgerInsertSql() const override;
    void goodsOnAudit(const Recordset &line, const QString &partner) const override;
    void goodsOnUnaudit(const Recordset &line) const override;
    // The book quantity becomes the ledger's stock as of the count's date.
    void linesAtAudit(const QString &number, const QString &date) const override;

private:
    // Whether any movement of any goods is dated after the document's date.
    bool movedAfter(const QString &number, QString *date) const;
};

} // namespace jxc
