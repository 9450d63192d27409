#pragma once

#include <QObject>

class QLineEdit;

namespace jxc {

// Swallows typed punctuation (codes 33 to 47 except "*", and "?" and "@") before it reaches
// a line edit, as the password and search boxes require.
class PunctuationKeyFilter : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    static bool isRejected(QChar c);
    static void install(QLineEdit *edit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace jxc
