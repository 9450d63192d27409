#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

// The operator's own password change.
class TF_PwdModi : public QDialog
{
    Q_OBJECT
public:
    explicit TF_PwdModi(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void btnOKClick();

    QLabel *m_aname;
    QLineEdit *m_tOldPwd;
    QLineEdit *m_tnewpwd;
    QLineEdit *m_tnewpwd2;
    QPushButton *m_btnOK;
    QPushButton *m_btnExit;
};

} // namespace jxc
