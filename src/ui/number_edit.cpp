/*
 * A right-aligned QLineEdit for amounts or quantities whose decimal count comes from the session's
 * xsws or cbjs setting. A regex validator limits typing to that many decimals and an optional
 * leading minus, and normalize rewrites the text rounded to exactly those decimals when editing
 * finishes or focus leaves.
 */
#include "ui/number_edit.h"

#include "common/services.h"
#include "common/session_context.h"
#include "db/number_text.h"

#include <QRegularExpressionValidator>

namespace jxc {

NumberEdit::NumberEdit(Kind kind, QWidget *parent)
    : QLineEdit(parent)
    , m_kind(kind)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    applyDecimals();
    connect(this, &QLineEdit::editingFinished, this, &NumberEdit::normalize);
}

void NumberEdit::setAllowNegative(bool allow)
{
    m_allowNegative = allow;
    updateValidator();
}

void NumberEdit::applyDecimals()
{
    const NumberFormat f = m_kind == Kind::Amount ? amountEditFormat(session().xsws) : qtyEditFormat(session().cbjs);
    // An empty display format means the setting does not apply: two decimals are used, and the
    // length limit is left unchanged.
    if (f.displayFormat.isEmpty()) {
        m_decimals = 2;
    } else {
        m_decimals = f.decimals;
        // When the format gives no length, decimals plus 8 is used; for example, 2 decimals allows
        // 10 characters.
        setMaxLength(f.maxLength > 0 ? f.maxLength : f.decimals + 8);
    }
    updateValidator();
    if (!isBlank())
        normalize();
}

void NumberEdit::updateValidator()
{
    const QString sign = m_allowNegative ? QStringLiteral("-?") : QString();
    // With 2 decimals and negatives allowed this gives ^-?\d*(\.\d{0,2})?$, which also accepts
    // partial input such as "-", "." or "12.".
    const QRegularExpression re(QStringLiteral("^%1\\d*(\\.\\d{0,%2})?$").arg(sign).arg(m_decimals));
    if (!m_validator) {
        m_validator = new QRegularExpressionValidator(re, this);
        setValidator(m_validator);
    } else {
        m_validator->setRegularExpression(re);
    }
}

double NumberEdit::value() const
{
    return text().trimmed().toDouble();
}

void NumberEdit::setValue(double value)
{
    setText(QString::number(roundDecimal(value, m_decimals, RoundMode::HalfAwayFromZero), 'f', m_decimals));
}

void NumberEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    normalize();
}

void NumberEdit::normalize()
{
    const QString t = text().trimmed();
    // Partial input is left as typed, because value() would turn it into 0.
    if (t.isEmpty() || t == u'-' || t == u'.')
        return;
    setValue(value());
}

} // namespace jxc
