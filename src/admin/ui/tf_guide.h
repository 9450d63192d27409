#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace jxc {

// TF_Guide "使用向导": five steps through company data, clearing the sample data, the basic
// master data and the first purchase. Windows it offers open behind the operator's rights.
class TF_Guide : public QDialog
{
    Q_OBJECT
public:
    // open shows a window of the program by its class name, modally.
    explicit TF_Guide(std::function<void(QWidget *, const QString &)> open, QWidget *parent = nullptr);

    void FormActivate();
    void btnNextClick();
    void btnPrevClick();
    int step() const; // 1 to 5

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showStep(int step);
    void updateNextCaption();
    bool clearData();
    void openBehindRight(const QString &window, int right, const QString &what);

    std::function<void(QWidget *, const QString &)> m_open;
    QStackedWidget *m_pages;
    QPushButton *m_prev;
    QPushButton *m_next;
    QRadioButton *m_data;
    QRadioButton *m_use;
    QLineEdit *m_name;
    QLineEdit *m_jc;
    QLineEdit *m_tele;
    QLineEdit *m_address;
    QRadioButton *m_clear[4];
};

} // namespace jxc
