#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace jxc {

// What an expression can see while a report is drawn.
class ReportScope
{
public:
    enum class Builtin { Line, Page, TotalPages, Date, Time };

    virtual ~ReportScope() = default;
    virtual QVariant variable(const QString &name) const = 0;
    virtual QVariant field(const QString &dataset, const QString &field) const = 0;
    virtual QVariant sum(const QString &dataset, const QString &field) const = 0;
    virtual QVariant count() const = 0;
    virtual QVariant builtin(Builtin which) const = 0;
};

// One expression of a text object (the part inside [ ]):
//   'text'                        a string ('' for a quote inside)
//   12.5                          a number
//   comName                       a variable
//   frxDBDataset1."g_name"        a dataset field (also <frxDBDataset1."g_name">)
//   SUM(<frxDBDataset1."jh_sl">)  the sum of a field over the master band (a band name
//                                 may follow as second argument, as the designers write)
//   COUNT(MasterData1)            rows of the master band
//   Line# Page# TotalPages# Date Time   line number, page, page count, date, time
//   a + b, a - b, a * b, a / b, (a)     "+" joins texts when either side is text
class ReportExpression
{
public:
    ReportExpression();
    ~ReportExpression();
    ReportExpression(const ReportExpression &);
    ReportExpression &operator=(const ReportExpression &);

    static ReportExpression parse(const QString &text);

    bool isValid() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    const QString &source() const { return m_source; }

    QVariant evaluate(const ReportScope &scope) const;
    // Names the expression refers to: variables, and fields as "dataset.field".
    void references(QStringList *variables, QStringList *fields) const;

    struct Node;

private:
    std::shared_ptr<const Node> m_root;
    QString m_error;
    QString m_source;
};

} // namespace jxc
