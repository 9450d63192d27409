#pragma once

#include <QString>
#include <optional>

namespace jxc {

// Password checks against jxc_admin of the open account set. Every function takes the
// password as typed; cleaning happens here (cleanPassword).

struct OperatorLogin {
    QString adminName; // a_name as stored
    QString roleSn;    // r_sn
};

// The operator whose name and password match, if any. An old plain-text password that
// matches is replaced by its hash on the way.
std::optional<OperatorLogin> findOperator(const QString &adminName, const QString &typed);
inline bool checkOperatorPassword(const QString &adminName, const QString &typed)
{
    return findOperator(adminName, typed).has_value();
}

// Stores the typed password (cleaned and hashed) for the operator; an empty one clears it.
void storeOperatorPassword(const QString &adminName, const QString &typed);

enum class PasswordChange { Changed, Mismatch, WrongCurrent };

// The operator's own password change: the two new entries must agree, the current one
// must be right; then the new password is stored.
PasswordChange changeOwnPassword(const QString &adminName, const QString &current, const QString &newPassword,
                                 const QString &confirmation);

} // namespace jxc
