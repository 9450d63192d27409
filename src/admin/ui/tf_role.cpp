/*
 * A dialog and a list for roles. TF_Role_Edit adds a role when given an empty code and otherwise
 * loads that role's name and rights into the name field and a RightsTree; its "全选" box passes
 * every toggle to the tree. OK saves through saveAndClose with addRole or modifyRole and keeps the
 * returned code so sn() yields a new role's code. TF_Role is a RecordListWindow over the query
 * "Q_Role" keyed on r_sn, showing code and name plus one hidden column per right group; add and
 * modify run the edit dialog modally and reload at that code, and delete is delegated to
 * deleteCurrent.
 */
#include "admin/ui/tf_role.h"

#include "admin/roles.h"
#include "admin/ui/admin_widgets.h"
#include "admin/ui/rights_tree.h"
#include "db/datamodule.h"
#include "db/sql_error.h"
#include "master/ui/modal_runner.h"
#include "ui/data_grid.h"
#include "ui/message_service.h"
#include "ui/typed_char_filter.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

TF_Role_Edit::TF_Role_Edit(QString sn, QWidget *parent)
    : QDialog(parent)
    , m_sn(std::move(sn))
    , m_name(lineEdit(this, "tname"))
    , m_tree(new RightsTree(this))
    , m_all(new QCheckBox(QStringLiteral("全选"), this))
{
    const bool adding = m_sn.isEmpty();
    setObjectName(adding ? QStringLiteral("TF_Role_Add") : QStringLiteral("TF_Role_Modi"));
    setWindowTitle(adding ? QStringLiteral("增加角色") : QStringLiteral("修改角色"));
    // The name is limited to 32 characters and typing passes through TypedCharFilter.
    m_name->setMaxLength(32);
    TypedCharFilter::install(m_name);
    m_all->setObjectName(QStringLiteral("chkAll"));
    // The box's new state is passed on, so unchecking it also calls setAllChecked(false).
    connect(m_all, &QCheckBox::toggled, m_tree, &RightsTree::setAllChecked);
    if (!adding) {
        try {
            // When no role is found the fields stay empty and the dialog still opens; a database
            // error is shown and the dialog opens as well.
            if (const auto role = admin::findRole(m_sn)) {
                m_name->setText(role->name);
                m_tree->setRights(role->rights);
            }
        } catch (const SqlError &e) {
            showMsg(e.fullText(), this);
        }
    }

    auto *info = new QGroupBox(QStringLiteral("角色信息"), this);
    auto *form = new QFormLayout(info);
    form->addRow(QStringLiteral("角色名称："), m_name);
    auto *rights = new QGroupBox(QStringLiteral("操作权限"), this);
    auto *rl = new QVBoxLayout(rights);
    rl->addWidget(m_tree, 1);
    rl->addWidget(m_all);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addWidget(rights, 1);
    layout->addLayout(okCancel(this, "btnCancel", QStringLiteral("取消(Esc)"), [this] { btnOKClick(); }));
    resize(380, 660);
}

void TF_Role_Edit::btnOKClick()
{
    // The second callback runs when saving fails and puts focus back on the name.
    const QString saved = saveAndClose(
        this,
        [this] {
            return m_sn.isEmpty() ? admin::addRole(m_name->text(), m_tree->rights())
                                  : admin::modifyRole(m_sn, m_name->text(), m_tree->rights());
        },
        [this](const MasterResult &) { m_name->setFocus(); });
    // An empty result leaves m_sn unchanged, so a failed add still reads as adding on the next OK.
    if (!saved.isEmpty())
        m_sn = saved;
}

TF_Role::TF_Role(QWidget *parent)
    : RecordListWindow(QStringLiteral("TF_Role"), QStringLiteral("角色管理"), QStringLiteral("Q_Role"), QStringLiteral("r_sn"),
                       &admin::roleListSql, parent)
{
    GridColumns columns{GridColumn::text(QStringLiteral("r_sn"), QStringLiteral("角色编号")),
                        GridColumn::text(QStringLiteral("r_name"), QStringLiteral("角色名称"))};
    columns[0].width = 90;
    columns[1].width = 240;
    // Adds one hidden column for each right group, named by that group's column.
    for (const admin::RightGroup &g : admin::rightGroups())
        columns << GridColumn::hidden(g.column);
    m_grid->setColumns(columns);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_btnAdd, m_btnModi, m_btnDelete})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_grid, 1);
    resize(520, 420);
}

void TF_Role::btnAddClick()
{
    TF_Role_Edit d(QString(), this);
    // Reloads at d.sn(), which after a successful add holds the new role's code.
    if (runModal(&d) == QDialog::Accepted)
        reload(d.sn());
}

void TF_Role::btnModiClick()
{
    const QString sn = currentKey();
    if (sn.isEmpty())
        return;
    // The administrator role is refused before any dialog opens.
    if (sn == admin::kAdministratorRole) {
        showMsg(QStringLiteral("系统管理员不能修改！"), this);
        return;
    }
    TF_Role_Edit d(sn, this);
    if (runModal(&d) == QDialog::Accepted)
        reload(sn);
}

void TF_Role::btnDeleteClick()
{
    // Passes the check and remove functions for roles to the shared deletion in RecordListWindow.
    deleteCurrent(&admin::checkRemoveRole, &admin::removeRole);
}

} // namespace jxc
