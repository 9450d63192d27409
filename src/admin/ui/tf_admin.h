#pragma once

#include "admin/operators.h"
#include "admin/ui/record_list_window.h"

#include <QDialog>
#include <optional>

class QAction;
class QComboBox;
class QLineEdit;

namespace jxc {

class NumberEdit;

// TF_Admin_Add "增加操作员" and TF_Admin_Modi "修改操作员". The password boxes start empty;
// on a change, leaving them empty keeps the stored password.
class TF_Admin_Edit : public QDialog
{
    Q_OBJECT
public:
    // An empty code adds an operator.
    explicit TF_Admin_Edit(QString sn, QWidget *parent = nullptr);
    void btnOKClick();
    const QString &sn() const { return m_sn; } // the new operator's code once added

private:
    QString m_sn;
    QLineEdit *m_name;
    QComboBox *m_role;
    QLineEdit *m_pwd;
    QLineEdit *m_pwd1;
    NumberEdit *m_zreoje;
};

// TF_Admin "操作员设置": the operators of the account set in use.
class TF_Admin : public RecordListWindow
{
    Q_OBJECT
public:
    explicit TF_Admin(QWidget *parent = nullptr);

    void FormActivate() override; // also forgets a copied operator
    void btnSearchClick();
    void btnAddClick() override;
    void btnModiClick() override;
    void btnDeleteClick() override;
    void copyClick();
    void pasteClick();

private:
    QLineEdit *m_key;
    QAction *m_paste;
    std::optional<admin::OperatorCopy> m_copied;
};

} // namespace jxc
