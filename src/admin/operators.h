#pragma once

#include "master/master_result.h"

#include <QString>
#include <optional>

namespace jxc::admin {

// Operators of the account set in use (jxc_admin). Passwords are stored only through the
// session's hashing (the same cleaning as the login) and never read back into a window.

const QString kAdministrator = QStringLiteral("admin");

// What the operator dialogs hand over. An empty password on a change keeps the stored one.
struct OperatorInput {
    QString name;
    QString roleSn;
    QString password;
    QString confirmation;
    double zreoje = 0; // 最多抹零金额
};

// An operator as the windows show it: no password.
struct OperatorRecord {
    qint64 id = 0;
    QString sn;
    QString name;
    QString roleSn;
    QString roleName;
    double zreoje = 0;
};

// The operators list (the grid of the operators window), by id, with the role's name and
// without the stored password.
QString operatorListSql();
std::optional<OperatorRecord> findOperatorRecord(const QString &sn);

// "admin" (in any case, as names compare) cannot be changed or deleted here.
bool isProtectedOperator(const QString &name);

// Adds an operator (value: its new code).
MasterResult addOperator(const OperatorInput &in);
// Changes name, role, round-off and, when one is typed, the password.
MasterResult modifyOperator(const QString &sn, const OperatorInput &in);
// A refusal (business done, the administrator) or the question to ask before removeOperator.
MasterResult checkRemoveOperator(const QString &sn);
MasterResult removeOperator(const QString &sn);

// The copy buffer of the operators window: a copied operator's name, role, stored password
// and round-off. Pasting makes "复制 " + name + the new code with the same password.
struct OperatorCopy {
    QString name;
    QString roleSn;
    QString storedPassword;
    double zreoje = 0;
};
std::optional<OperatorCopy> copyOperator(const QString &sn);
MasterResult pasteOperator(const OperatorCopy &copy);

} // namespace jxc::admin
