#pragma once

#include "docflow/doc_kind.h"

#include <QString>

// Statements of a document window's pending and query tabs that follow one pattern, built
// from the kind. Amounts come out as the window shows them: positive for returns too.
namespace jxc::docqueries {

// Pending documents with the partner's name, yfje, sfje and wfje. Parameters: name, name,
// name (partner name, short code, code), key, key (number, note).
QString pending(const DocKind &k);
// Audited documents as djh, rq, yfje, sfje, wfje, yhje, gtype (typeText), dnote, a_name, the
// partner's name and short code, checker and check date. Parameters: d1, d2, key, key, key
// (number, partner name, short code).
QString documents(const DocKind &k, const QString &typeText);
// Audited quantities and amounts per goods (sl, zje) with the goods' facts. Parameters as
// documents().
QString goodsSummary(const DocKind &k);
// Every ledger row of the kind for one goods, whatever the range, with sl and zje shown.
// Parameter: goods.
QString ledgerOfGoods(const DocKind &k);
// The kind's ledger rows in a range with sl and zje shown. Parameters: key, key (number,
// partner name), d1, d2.
QString ledgerRows(const DocKind &k);

} // namespace jxc::docqueries

namespace jxc {

struct DocWindowConfig;

// Fills the statements, parameter lists and grid columns of a window's entry lines and its
// pending and query tabs from the kind, with the partner column captioned partnerCaption
// and the documents typed typeText.
void useKindStatements(DocWindowConfig &c, const DocKind &k, const char *partnerCaption, const QString &typeText);

} // namespace jxc
