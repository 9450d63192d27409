#pragma once

#include "db/jet_ast.h"

#include <QString>

namespace jxc::jet {

// Turns an analysed Jet statement into the text of one target database. Each target
// dialect is one subclass; callers never see which one runs.
class SqlPrinter
{
public:
    virtual ~SqlPrinter() = default;
    // Parameters are numbered: lifted literal k is ?(k+1), caller parameter j is ?(liftedCount+j+1).
    virtual QString print(const Statement &st, int liftedCount) = 0;
};

class SqlitePrinter : public SqlPrinter
{
public:
    QString print(const Statement &st, int liftedCount) override;

private:
    QString select(const Select &s);
    QString selectChain(const Select &s);
    QString selectCore(const Select &s, bool asUnionMember);
    QString tableRef(const TableRef &t);
    QString expr(const Expr &e);
    void junction(QString &out, const Expr &e, size_t lo, size_t hi);
    QString function(const Expr &e);
    QString name(const QString &n) const;
    QString column(const Expr &e) const;
    QString createTable(const Statement &st);
    static bool isTextValue(const Expr &e);

    int m_lifted = 0;
    int m_depth = 0;
    QString m_renameFrom; // alias of an updated/deleted table, printed as the table itself
    QString m_renameTo;
};

} // namespace jxc::jet
