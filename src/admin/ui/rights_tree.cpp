/*
 * A one-column check tree built from admin::rightGroups() that converts between ticks and a role's
 * rights. Each top-level item keeps its group's column name in Qt::UserRole, and its children
 * stand for positions 1, 2, … of that group's rights. setRights and rights() walk the same group
 * and child order, so a round trip keeps every position in place.
 */
#include "admin/ui/rights_tree.h"

#include <QHeaderView>

namespace jxc {

RightsTree::RightsTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("chkTree"));
    setColumnCount(1);
    header()->hide();
    setUniformRowHeights(true);
    for (const admin::RightGroup &g : admin::rightGroups()) {
        auto *parentItem = new QTreeWidgetItem(this, {g.caption});
        // The column name is the key that rightItem, setRights and rights() use to match a group
        // with its rights string.
        parentItem->setData(0, Qt::UserRole, g.column);
        // With ItemIsAutoTristate, Qt derives the parent's check state from its children and
        // passes a tick on the parent down to them.
        parentItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        for (const QString &right : g.rights) {
            auto *child = new QTreeWidgetItem(parentItem, {right});
            child->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            child->setCheckState(0, Qt::Unchecked);
        }
    }
    expandAll();
}

QTreeWidgetItem *RightsTree::rightItem(const QString &column, int position) const
{
    for (int g = 0; g < topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = topLevelItem(g);
        if (group->data(0, Qt::UserRole).toString() == column)
            return position >= 1 && position <= group->childCount() ? group->child(position - 1) : nullptr;
    }
    return nullptr;
}

void RightsTree::setRights(const admin::RoleRights &rights)
{
    for (int g = 0; g < topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = topLevelItem(g);
        const QString column = group->data(0, Qt::UserRole).toString();
        for (int n = 0; n < group->childCount(); ++n)
            group->child(n)->setCheckState(0, admin::granted(rights, column, n + 1) ? Qt::Checked : Qt::Unchecked);
    }
}

admin::RoleRights RightsTree::rights() const
{
    QMap<QString, QVector<bool>> ticks;
    for (int g = 0; g < topLevelItemCount(); ++g) {
        const QTreeWidgetItem *group = topLevelItem(g);
        QVector<bool> t;
        for (int n = 0; n < group->childCount(); ++n)
            t << (group->child(n)->checkState(0) == Qt::Checked);
        ticks.insert(group->data(0, Qt::UserRole).toString(), t);
    }
    // Each group's ticks are stored under its column name; if two groups shared a column, the
    // later group's ticks would replace the earlier's in the map.
    return admin::rightsFromTicks(ticks);
}

void RightsTree::setAllChecked(bool checked)
{
    for (int g = 0; g < topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = topLevelItem(g);
        // Only children are set; each parent's state follows from them through the auto-tristate
        // flag.
        for (int n = 0; n < group->childCount(); ++n)
            group->child(n)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
}

} // namespace jxc
