#pragma once

#include <QDialog>
#include <functional>

class QRadioButton;
class QStackedWidget;

namespace jxc {

// TF_Sjql "软件数据清理(系统初始化)": either hands over to the guide or empties the books,
// keeping the basic information or nothing but the administrator, after a verified backup.
class TF_Sjql : public QDialog
{
    Q_OBJECT
public:
    // openGuide shows the first-use guide modally.
    explicit TF_Sjql(std::function<void(QWidget *)> openGuide, QWidget *parent = nullptr);

    void FormActivate();
    void btnOK1Click();
    void btnOK2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::function<void(QWidget *)> m_openGuide;
    QStackedWidget *m_pages;
    QRadioButton *m_sele11;
    QRadioButton *m_sele12;
    QRadioButton *m_sele21;
    QRadioButton *m_sele23;
};

} // namespace jxc
