#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

// The operator's own password change. Also asks an administrator without a password for
// a first one before the login completes (no current password then).
class TF_PwdModi : public QDialog
{
    Q_OBJECT
public:
    explicit TF_PwdModi(QWidget *parent = nullptr);

    // Shows the window for adminName's first password; true once one was stored.
    bool askFirstPassword(const QString &adminName);

    static const QString kFirstPasswordNote; // the note shown above the boxes then

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void btnOKClick();
    QString operatorName() const;

    QLabel *m_note;
    QLabel *m_aname;
    QLabel *m_lOldPwd;
    QLineEdit *m_tOldPwd;
    QLineEdit *m_tnewpwd;
    QLineEdit *m_tnewpwd2;
    QPushButton *m_btnOK;
    QPushButton *m_btnExit;
    QString m_firstFor; // the operator choosing a first password, empty otherwise
};

} // namespace jxc
