#pragma once

#include "admin/roles.h"

#include <QTreeWidget>

namespace jxc {

// The check tree of a role's rights (chkTree): one parent per rights string with its
// caption, the rights as children in the order of their positions. Ticking a parent ticks
// its children; a parent shows partly ticked when some are.
class RightsTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit RightsTree(QWidget *parent = nullptr);

    // The n-th child of a group is ticked when position n of its string is "1".
    void setRights(const admin::RoleRights &rights);
    // Each child adds "1" (ticked) or "0" to its group's string.
    admin::RoleRights rights() const;
    void setAllChecked(bool checked);

    // The child item of a right (group column, 1-based position), for tests and focus.
    QTreeWidgetItem *rightItem(const QString &column, int position) const;
};

} // namespace jxc
