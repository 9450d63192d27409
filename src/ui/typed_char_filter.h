#pragma once

#include <QObject>

class QWidget;

namespace jxc {

// Search and note boxes refuse, as they are typed, the characters with codes 33 to 47
// except "*", and "?" and "@". Works on any widget taking key presses (QLineEdit,
// QTextEdit, an editable QComboBox).
class TypedCharFilter : public QObject
{
    Q_OBJECT
public:
    explicit TypedCharFilter(QObject *parent = nullptr);

    static bool isRefused(QChar c);
    // Installs the application-wide filter on the widget.
    static void install(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace jxc
