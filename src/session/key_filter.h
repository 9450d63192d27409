#pragma once

#include <QObject>

class QLineEdit;

namespace jxc {

// Swallows typed punctuation (codes 33 to 47 except "*", and "?" and "@") before it reaches
// a line edit, as the password and search boxes require. Another rule may be given.
class PunctuationKeyFilter : public QObject
{
    Q_OBJECT
public:
    using Rule = bool (*)(QChar);
    explicit PunctuationKeyFilter(QObject *parent, Rule rejects = &PunctuationKeyFilter::isRejected);
    static bool isRejected(QChar c);
    static void install(QLineEdit *edit, Rule rejects = &PunctuationKeyFilter::isRejected);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Rule m_rejects;
};

} // namespace jxc
