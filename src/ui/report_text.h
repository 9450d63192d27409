#pragma once

#include "ui/report_expression.h"

#include <QString>
#include <vector>

namespace jxc {

class NumberPattern;

// The content of a text object: literal text with [expression] parts, as
// "单号：[frxDBDataset1."gl_djh"]". A "[" without its "]" stays literal text.
class ReportText
{
public:
    static ReportText parse(const QString &text);

    // Numbers of the expressions go through the pattern when one is given, else they show
    // as plain number text.
    QString render(const ReportScope &scope, const NumberPattern *numbers) const;
    QStringList errors() const;
    void references(QStringList *variables, QStringList *fields) const;

private:
    struct Part {
        QString literal;
        bool isExpression = false;
        ReportExpression expression;
    };
    std::vector<Part> m_parts;
};

} // namespace jxc
