#pragma once

#include <QLineEdit>

class QRegularExpressionValidator;

namespace jxc {

// Money and quantity boxes: digits, one decimal point and (when allowed) a leading minus;
// as many decimals as the decimals settings give (amounts xsws, quantities cbjs; two
// when the setting is not 3, 4 or 5), at most decimals + 8 characters when the setting
// applies. Leaving the box writes the value back with exactly those decimals.
class NumberEdit : public QLineEdit
{
    Q_OBJECT
public:
    enum class Kind { Amount, Quantity };

    explicit NumberEdit(Kind kind = Kind::Amount, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    int decimals() const { return m_decimals; }
    void setAllowNegative(bool allow);
    // Reads the decimals settings again (after the parameters changed).
    void applyDecimals();

    double value() const; // 0 for an empty box
    void setValue(double value);
    bool isBlank() const { return text().trimmed().isEmpty(); }

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void updateValidator();
    void normalize();

    Kind m_kind;
    int m_decimals = 2;
    bool m_allowNegative = true;
    QRegularExpressionValidator *m_validator = nullptr;
};

} // namespace jxc
