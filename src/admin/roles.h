#pragma once

#include "master/master_result.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace jxc::admin {

// A rights string of jxc_role and the rights it holds, in the order of their positions.
struct RightGroup {
    QString column;     // cggl, xsgl, kcgl, tjgl, wlzk, qtcz
    QString caption;    // 入库管理 ...
    QStringList rights; // position n is rights[n - 1]
};

// The groups as the role window shows them (rcgl is never tested and not shown).
const QVector<RightGroup> &rightGroups();

// Granted rights per column: "1" at a position when granted, "0" when not; as long as the
// group has rights (the built-in role holds 32 characters per string).
using RoleRights = QMap<QString, QString>;

// The strings from the ticks of each group: position n is the n-th tick.
RoleRights rightsFromTicks(const QMap<QString, QVector<bool>> &ticks);
// Position n of the group's string is "1".
bool granted(const RoleRights &rights, const QString &column, int position);

struct RoleRecord {
    qint64 id = 0;
    QString sn;
    QString name;
    RoleRights rights;
};

const QString kAdministratorRole = QStringLiteral("100001");

// The role list of the roles window and the role box of the operator dialogs, by id.
QString roleListSql();
std::optional<RoleRecord> findRole(const QString &sn);

// Adds a role (value: its new code); rcgl stays empty. Names need not be unique.
MasterResult addRole(const QString &typedName, const RoleRights &rights);
// The built-in role 系统管理员 cannot be changed.
MasterResult modifyRole(const QString &sn, const QString &typedName, const RoleRights &rights);
// A refusal (in use, the built-in role) or the question to ask before removeRole.
MasterResult checkRemoveRole(const QString &sn);
MasterResult removeRole(const QString &sn);

} // namespace jxc::admin
