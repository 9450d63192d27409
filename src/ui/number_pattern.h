#pragma once

#include <QString>

namespace jxc {

// A display pattern in the Delphi FormatFloat style the windows were designed with:
// "positive;negative;zero" sections of "0" (digit shown), "#" (digit if any), "." (decimal
// point), "," (thousands grouping) and literal text around them ("￥,0.00;-￥,0.00").
// A number needs no negative section: it then gets "-" before the positive one.
class NumberPattern
{
public:
    explicit NumberPattern(const QString &pattern = QString());

    QString format(double value) const;
    const QString &pattern() const { return m_pattern; }
    int maxDecimals() const { return m_positive.maxDecimals; }
    bool isEmpty() const { return m_pattern.isEmpty(); }

private:
    struct Section {
        QString prefix;
        QString suffix;
        int minInteger = 1;
        int minDecimals = 0;
        int maxDecimals = 0;
        bool grouping = false;
        bool present = false;
    };
    static Section parseSection(const QString &text);
    static QString formatAbsolute(double value, const Section &section);

    QString m_pattern;
    Section m_positive;
    Section m_negative;
    Section m_zero;
};

} // namespace jxc
