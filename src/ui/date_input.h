#pragma once

#include <QDateEdit>

namespace jxc {

// The date box of every window. It shows "yyyy-MM-dd" with a calendar drop-down, and takes
// a date typed whole: "2025-12-20", "20251220", "2025/12/20" or "2025-1-5" replaces the
// date whatever part of it was selected, while typing over one selected part (the day)
// still changes just that part. The typed text is read when the box is left or Enter is
// pressed. A keystroke that makes the text an impossible date (month 13, 30 February) is
// refused as it is typed, and a text that is no whole date when the box is left brings the
// previous date back.
class DateInput : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateInput(QWidget *parent = nullptr);

    enum class Shape {
        Whole,   // a date
        Partial, // not yet a date, may become one
        Wrong,   // can never become one
    };
    // Full-width digits and signs (from an input method) read as their plain forms.
    static QString plainText(const QString &typed);
    static Shape shapeOf(const QString &text);
    // The date a whole text names; invalid when it names none.
    static QDate dateOf(const QString &text);

    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

    bool isTyping() const { return m_typing; }

signals:
    // A keystroke or a finished text that is no date; the box kept what it had.
    void inputRefused(const QString &text);

protected:
    QDateTime dateTimeFromText(const QString &text) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    Shape shapeHere(const QString &text) const; // Whole only within the box's range
    void type(const QString &typed);
    void erase(bool backward);
    void show(const QString &text, int cursor);
    void refuse(const QString &text);
    void finishTyping();
    void cancelTyping();

    bool m_typing = false;
    bool m_replacing = false; // the typed keys replace the whole text
    QString m_typed;          // the keys typed since typing began
};

} // namespace jxc
