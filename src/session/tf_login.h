#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace jxc {
class TF_PwdModi;
}

namespace jxc {

// Operator login: account set, operator, password. Also serves the change of operator
// (opMode "hb"), where cancelling returns to the previous session.
class TF_Login : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Login(QWidget *parent = nullptr);

    bool loginDone() const { return m_loginDone == u"1"; }
    // What closing without a login does; ends the program unless replaced (tests).
    void setTerminateHandler(std::function<void()> handler) { m_terminate = std::move(handler); }
    // Runs once the operator is known, before the session starts, on the chosen set (open):
    // the program brings older books to its version there.
    void setBooksReady(std::function<void(const QString &dbName)> f) { m_booksReady = std::move(f); }

    void done(int result) override;
    void reject() override;

signals:
    // A login succeeded; the session names the operator and the account set.
    void loggedIn();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void formActivate();
    void fillOperators();
    void btnOKClick();
    void btnCancelClick();
    void comZtChange();
    bool openBooks(const QString &dbName);
    bool firstPasswordChosen(const QString &adminName);
    QString openDbName() const;

    QComboBox *m_comZt;
    QComboBox *m_comAdmin;
    QLineEdit *m_tpwd;
    QPushButton *m_btnOK;
    QPushButton *m_btnCancel;
    QString m_loginDone;
    QString m_loading;
    TF_PwdModi *m_pwdModi = nullptr;
    std::function<void()> m_terminate;
    std::function<void(const QString &)> m_booksReady;
};

} // namespace jxc
