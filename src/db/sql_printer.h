#pragma once

#include "db/jet_ast.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

namespace jxc::jet {

// Turns an analysed Jet statement into the text of one target database. The walk over the
// tree is one; each target dialect is a subclass answering the points where targets differ.
class SqlPrinter
{
public:
    virtual ~SqlPrinter() = default;
    // Parameters are numbered: lifted literal k is parameter k+1, caller parameter j is
    // parameter liftedCount+j+1.
    QString print(const Statement &st, int liftedCount);

protected:
    // Storage kinds of Jet column types, as far as the targets tell them apart.
    enum class ColumnKind { Counter, Money, Bit, Integer, Text, Real, DateTime, Decimal };

    // Names are printed bare unless they are no plain word or one the target reserves.
    virtual const QStringList &reservedWords() const = 0; // lower case
    virtual QString quoteName(const QString &n) const = 0;
    virtual QString parameter(int position) const = 0; // 1-based
    virtual QString boolLiteral(bool value) const = 0;
    virtual QString columnType(ColumnKind kind, int length) const = 0;
    // A union member with its own limit, made to stand alone in the chain.
    virtual QString limitedUnionMember(const QString &core) const = 0;
    // A sub-select in from without alias; empty when the target accepts none.
    virtual QString derivedTableAlias(int number) const = 0;
    // Jet's &: text of every operand (null as empty) joined.
    virtual QString concat(const QStringList &operands) const = 0;
    // Jet's + between text: joined, null stays null.
    virtual QString textPlus(const QString &l, const QString &r) const = 0;
    // /, \ and mod. A divisor of zero is refused as the server refuses it; `nonZero` tells
    // that the divisor is a literal other than zero, which needs no test.
    virtual QString divide(const QString &l, const QString &r, bool nonZero) const = 0;
    virtual QString integerDivide(const QString &l, const QString &r, bool nonZero) const = 0;
    virtual QString modulo(const QString &l, const QString &r, bool nonZero) const;
    virtual QString power(const QString &l, const QString &r) const = 0;
    // like / not like, ignoring case as Jet does.
    virtual QString like(const QString &l, bool negated, const QString &r) const = 0;
    // Comparison or arithmetic; textual when a side is a text value, which Jet compares
    // without case.
    virtual QString operation(const QString &l, const QString &op, const QString &r, bool textual) const = 0;
    // The value's part of "value [not] in (list)".
    virtual QString inListValue(const QString &value, bool textual) const = 0;
    // Value converted to the storage form of a money or bit column.
    virtual QString storageCast(const QString &kind, const QString &value) const = 0;
    // Value written to a text column of at most `length` characters: longer text is refused.
    virtual QString textLimit(const QString &value, int length) const = 0;
    // Forms of the Jet functions by name, or by "name/n" where the number of arguments
    // matters: %1..%9 are the arguments, %* all of them, %d "DISTINCT " for count(distinct x).
    // A function missing here is refused.
    virtual const QHash<QString, const char *> &functionForms() const = 0;

    static QString quoteText(const QString &s);
    static bool isTextValue(const Expr &e);

private:
    QString name(const QString &n) const;
    QString select(const Select &s);
    QString selectCore(const Select &s, bool asUnionMember);
    QString tableRef(const TableRef &t);
    QString expr(const Expr &e);
    QString binary(const Expr &e);
    void junction(QString &out, const Expr &e, size_t lo, size_t hi);
    QString function(const Expr &e);
    QString column(const Expr &e) const;
    QString columnDefinition(const ColumnDef &c, bool key, bool &haveKey) const;
    QString createTable(const Statement &st);

    int m_lifted = 0;
    int m_depth = 0;
    int m_derivedTables = 0;
    QString m_renameFrom; // alias of an updated/deleted table, printed as the table itself
    QString m_renameTo;
};

// The printer of each target; a Translator takes one, SQLite's when given none.
std::unique_ptr<SqlPrinter> makeSqlitePrinter();

// PostgreSQL 15 with the citext extension. Text columns are citext, and text made by
// functions is cast to citext, so comparing, grouping and sorting text ignore case as in
// Jet while numbers compared with literals stay numbers. Dates stay text in the same
// normalised form as on SQLite. Functions PostgreSQL lacks or gives other meanings
// (half-even round, format, Jet's text of numbers) are jxc_* functions defined by
// kPostgresJetFunctions, which the connection runs once on every database it opens.
//
// What the connection must do: bind parameters ($n) untyped, so the server infers each
// from its place; read a boolean (bit column) back as "True"/"False" and numeric (money)
// as a number, like SQLite's real; set the session's TimeZone to the workstation's, since
// now() and date() print the server's local time; after rows are written with explicit
// ids, move the identity on (setval) so the next counter does not collide.
std::unique_ptr<SqlPrinter> makePostgresPrinter();

// SQL that defines the jxc_* functions the PostgreSQL printer's statements call (idempotent).
extern const char *const kPostgresJetFunctions;

} // namespace jxc::jet
