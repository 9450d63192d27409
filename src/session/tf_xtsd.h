#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

// Lock screen: only the operator's password closes it.
class TF_Xtsd : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Xtsd(QWidget *parent = nullptr);

    void reject() override; // Esc and the like do not unlock

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void btnOKClick();

    QLabel *m_lAdmin;
    QLineEdit *m_tpwd;
    QPushButton *m_btnOK;
    bool m_unlocked = false;
};

} // namespace jxc
