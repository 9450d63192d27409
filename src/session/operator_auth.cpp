#include "session/operator_auth.h"

#include "db/datamodule.h"
#include "session/password.h"

namespace jxc {

std::optional<OperatorLogin> findOperator(const QString &adminName, const QString &typed)
{
    const QString cleaned = cleanPassword(typed);
    Recordset &rs = openSelect(QStringLiteral("select id,a_name,r_sn,a_pwd from jxc_admin where a_name=? order by id"),
                               {adminName});
    std::optional<OperatorLogin> found;
    qint64 upgradeId = -1;
    for (rs.first(); !rs.eof(); rs.next()) {
        const QString stored = rs.text(QStringLiteral("a_pwd"));
        if (verifyPassword(cleaned, stored)) {
            found = OperatorLogin{rs.text(QStringLiteral("a_name")), rs.text(QStringLiteral("r_sn"))};
            if (isPlainStoredPassword(stored))
                upgradeId = rs.integer(QStringLiteral("id"));
            break;
        }
    }
    F_DataModule->QuerySelect.close();
    if (upgradeId >= 0)
        execSql(QStringLiteral("update jxc_admin set a_pwd=? where id=?"), {hashPassword(cleaned), upgradeId});
    return found;
}

void storeOperatorPassword(const QString &adminName, const QString &typed)
{
    execSql(QStringLiteral("update jxc_admin set a_pwd=? where a_name=?"),
            {hashPassword(cleanPassword(typed)), adminName});
}

PasswordChange changeOwnPassword(const QString &adminName, const QString &current, const QString &newPassword,
                                 const QString &confirmation)
{
    if (cleanPassword(newPassword) != cleanPassword(confirmation))
        return PasswordChange::Mismatch;
    if (!checkOperatorPassword(adminName, current))
        return PasswordChange::WrongCurrent;
    storeOperatorPassword(adminName, newPassword);
    return PasswordChange::Changed;
}

} // namespace jxc
