#pragma once

#include <QString>
#include <memory>
#include <vector>

namespace jxc::jet {

struct Select;

// Deepest nesting a statement may have: brackets, function calls, sub-selects, joins, and
// chains of operators other than and/or, which nest to the left. Every pass over the tree
// recurses, so a statement past it is refused instead of running out of stack; SQLite's
// own parser gives up not far above it.
constexpr int kMaxNesting = 32;

// Counts one level of nesting for as long as it lives; throws past kMaxNesting.
class NestingGuard
{
public:
    NestingGuard(int &depth, const QString &sql);
    ~NestingGuard() { --m_depth; }
    NestingGuard(const NestingGuard &) = delete;
    NestingGuard &operator=(const NestingGuard &) = delete;

private:
    int &m_depth;
};

// Expressions are one node type with a kind; children hold the operands.
struct Expr {
    enum class Kind {
        Null,         // null
        Bool,         // true / false (text "1" / "0")
        Number,       // text: the literal as written
        String,       // text: value
        Date,         // text: value between the hashes
        Param,        // index: position among the statement's parameters
        Column,       // qualifier (may be empty) . text
        Star,         // qualifier.* or *
        Unary,        // op: "-", "+", "not"; children[0]
        Binary,       // op: + - * / \ mod & = <> < > <= >= and or like "not like" ^; and/or take 2 or more
        Function,     // text: lower-case name; children: arguments; distinct for count(distinct x)
        IsNull,       // children[0]; negated for "is not null"
        Between,      // children: value, low, high; negated
        InList,       // children[0] value, rest the list; negated
        InSelect,     // children[0] value, select; negated
        Exists,       // select; negated
        Subquery,     // scalar sub-select
        Case,         // children: [operand?] when/then pairs [else]; hasOperand, hasElse
        StorageCast,  // text: "money" or "bit"; value converted to the column's storage form
    };

    Kind kind = Kind::Null;
    QString text;
    QString qualifier;
    QString op;
    int index = -1;
    bool negated = false;
    bool distinct = false;
    bool hasOperand = false;
    bool hasElse = false;
    char paramKind = 0; // for lifted literals: 'N' number, 'S' string, 'D' date, '?' caller's parameter
    std::vector<std::unique_ptr<Expr>> children;
    std::shared_ptr<Select> select;

    Expr() = default;
    ~Expr(); // without recursion: a long operator chain is a deep tree
    Expr(const Expr &) = delete;
    Expr &operator=(const Expr &) = delete;

    static std::unique_ptr<Expr> make(Kind k, QString text = {})
    {
        auto e = std::make_unique<Expr>();
        e->kind = k;
        e->text = std::move(text);
        return e;
    }
    std::unique_ptr<Expr> clone() const;
};
using ExprPtr = std::unique_ptr<Expr>;

struct TableRef {
    TableRef() = default;
    ~TableRef(); // without recursion: a long chain of joins nests to the left
    TableRef(const TableRef &) = delete;
    TableRef &operator=(const TableRef &) = delete;

    enum class Kind { Table, Subquery, Join };
    Kind kind = Kind::Table;
    QString name;   // table name
    QString alias;
    std::shared_ptr<Select> select;         // Subquery
    std::unique_ptr<TableRef> left, right;  // Join
    QString joinType;                       // "inner", "left", "right"
    ExprPtr on;
    bool parenthesized = false;
};
using TableRefPtr = std::unique_ptr<TableRef>;

struct SelectItem {
    ExprPtr expr;
    QString alias;
};

struct OrderItem {
    ExprPtr expr;
    bool desc = false;
};

struct Select {
    Select() = default;
    ~Select(); // without recursion along a long union
    Select(const Select &) = delete;
    Select &operator=(const Select &) = delete;

    bool distinct = false;
    ExprPtr top;              // top n
    std::vector<SelectItem> items;
    QString into;             // select ... into T
    std::vector<TableRefPtr> from;   // comma-separated sources
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
    std::vector<OrderItem> orderBy;  // on a union: applies to the whole chain (kept on the first)
    std::shared_ptr<Select> unionNext;
    bool unionAll = false;
    bool parenthesized = false;
};

struct ColumnDef {
    QString name;
    QString type;      // lower-case Jet type: counter, money, bit, int, varchar, text, ...
    int length = 0;    // varchar (n)
    bool notNull = false;
    bool primaryKey = false;
};

struct Statement {
    enum class Kind { Select, Insert, Update, Delete, CreateTable, DropTable, CreateIndex, DropIndex, AlterAdd };
    Kind kind = Kind::Select;

    std::shared_ptr<Select> select;     // Select, Insert ... select

    QString table;                      // Insert, Update, Delete, Create/Drop
    QString tableAlias;
    std::vector<QString> columns;       // Insert column list; CreateIndex columns
    std::vector<std::vector<ExprPtr>> values; // Insert ... values (one row)
    std::vector<std::pair<QString, ExprPtr>> assignments; // Update
    ExprPtr where;                      // Update, Delete

    std::vector<ColumnDef> columnDefs;  // CreateTable, AlterAdd
    QString primaryKeyColumn;           // from a constraint clause
    QString indexName;
    bool unique = false;
};

} // namespace jxc::jet
