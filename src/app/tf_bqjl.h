#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTextCharFormat;
class QTextEdit;
class QToolButton;

namespace jxc {

// The operator's notes, one rich-text file note.rtf shared by everyone.
class TF_Bqjl : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Bqjl(QWidget *parent = nullptr);

    static QString noteFile(); // where the notes are saved
    void done(int result) override; // saves on any way of closing

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void formActivate();
    QString saveNote(); // the error, empty when saved
    void mergeFormat(const QTextCharFormat &format);
    void showFormat(const QTextCharFormat &format);
    void insertTimeStamp();
    void search();

    QTextEdit *m_bqNote;
    QComboBox *m_comFont;
    QComboBox *m_comSize;
    QComboBox *m_comColor;
    QToolButton *m_btnBold;
    QToolButton *m_btnItalic;
    QToolButton *m_btnUnderline;
    QPushButton *m_btnTime;
    QLineEdit *m_tFind;
    QPushButton *m_btnFind;
    bool m_updating = false;
};

} // namespace jxc
