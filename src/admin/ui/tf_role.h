#pragma once

#include "admin/ui/record_list_window.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace jxc {

class RightsTree;

// TF_Role_Add "增加角色" and TF_Role_Modi "修改角色": the name and the rights tree.
class TF_Role_Edit : public QDialog
{
    Q_OBJECT
public:
    // An empty code adds a role; else the dialog shows that role.
    explicit TF_Role_Edit(QString sn, QWidget *parent = nullptr);
    void btnOKClick();

    RightsTree *tree() const { return m_tree; }
    const QString &sn() const { return m_sn; } // the new role's code once added

private:
    QString m_sn;
    QLineEdit *m_name;
    RightsTree *m_tree;
    QCheckBox *m_all;
};

// TF_Role "角色管理": the roles of the account set in use.
class TF_Role : public RecordListWindow
{
    Q_OBJECT
public:
    explicit TF_Role(QWidget *parent = nullptr);

    void btnAddClick() override;
    void btnModiClick() override;
    void btnDeleteClick() override;
};

} // namespace jxc
