#pragma once

#include "session/password.h"

#include <QString>
#include <optional>

namespace jxc {

// Password checks against jxc_admin of the open account set. Every function takes the
// password as typed; cleaning happens here (cleanPassword).

struct OperatorLogin {
    QString adminName; // a_name as stored
    QString roleSn;    // r_sn
};

// The operator whose name and password match, if any. A password stored in an older form
// that matches is replaced by the hash of the text as typed on the way.
std::optional<OperatorLogin> findOperator(const QString &adminName, const QString &typed);
inline bool checkOperatorPassword(const QString &adminName, const QString &typed)
{
    return findOperator(adminName, typed).has_value();
}

// Stores the typed password (cleaned and hashed) for the operator. An empty password or
// one with refused characters is not stored; the value says why.
NewPasswordFault storeOperatorPassword(const QString &adminName, const QString &typed);

// True when the operator is an administrator (the operator "admin" or one of the role
// 系统管理员) without a password: a new installation or books rebuilt. Such an operator
// must choose a password before working.
bool needsFirstPassword(const QString &adminName);

enum class PasswordChange { Changed, Mismatch, WrongCurrent, Empty, RefusedCharacters };

// The operator's own password change: the two new entries must agree, the new one must be
// a password (not empty, no refused character), the current one must be right; then the
// new password is stored.
PasswordChange changeOwnPassword(const QString &adminName, const QString &current, const QString &newPassword,
                                 const QString &confirmation);

} // namespace jxc
