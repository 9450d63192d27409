/*
 * Operator login, first-password and password-change checks against jxc_admin. findOperator reads
 * every row with the name and leaves the match to matchPassword. needsFirstPassword and
 * changeOwnPassword build on it and on newPasswordFault. New and upgraded passwords are stored as
 * hashPassword(cleanPassword(typed)).
 */
#include "session/operator_auth.h"

#include "db/datamodule.h"

namespace jxc {

namespace {
const QString kAdministrator = QStringLiteral("admin");
const QString kAdministratorRole = QStringLiteral("100001");
} // namespace

std::optional<OperatorLogin> findOperator(const QString &adminName, const QString &typed)
{
    Recordset &rs = openSelect(QStringLiteral("select id,a_name,r_sn,a_pwd from jxc_admin where a_name=? order by id"),
                               {adminName});
    std::optional<OperatorLogin> found;
    qint64 upgradeId = -1;
    // Rows come in id order, and the first one whose password matches wins; rows with the name but
    // another password are skipped.
    for (rs.first(); !rs.eof(); rs.next()) {
        const PasswordMatch match = matchPassword(typed, rs.text(QStringLiteral("a_pwd")));
        if (match == PasswordMatch::None)
            continue;
        found = OperatorLogin{rs.text(QStringLiteral("a_name")), rs.text(QStringLiteral("r_sn"))};
        if (match == PasswordMatch::NeedsRehash)
            upgradeId = rs.integer(QStringLiteral("id"));
        break;
    }
    // The select query is closed before the rehash update runs.
    F_DataModule->QuerySelect.close();
    if (upgradeId >= 0)
        execSql(QStringLiteral("update jxc_admin set a_pwd=? where id=?"), {hashPassword(cleanPassword(typed)), upgradeId});
    return found;
}

NewPasswordFault storeOperatorPassword(const QString &adminName, const QString &typed)
{
    const NewPasswordFault fault = newPasswordFault(typed);
    // The update touches every row with that name.
    if (fault == NewPasswordFault::None)
        execSql(QStringLiteral("update jxc_admin set a_pwd=? where a_name=?"),
                {hashPassword(cleanPassword(typed)), adminName});
    return fault;
}

bool needsFirstPassword(const QString &adminName)
{
    Recordset rs = F_DataModule->ADOConn.query(QStringLiteral("select a_name,r_sn,a_pwd from jxc_admin where a_name=?"),
                                               {adminName});
    for (int r = 0; r < rs.recordCount(); ++r) {
        // The name compares case-insensitively, so "Admin" counts; the role compares exactly.
        const bool administrator = rs.cellText(r, 0).compare(kAdministrator, Qt::CaseInsensitive) == 0
            || rs.cellText(r, 1) == kAdministratorRole;
        if (administrator && rs.cellText(r, 2).isEmpty())
            return true;
    }
    return false;
}

PasswordChange changeOwnPassword(const QString &adminName, const QString &current, const QString &newPassword,
                                 const QString &confirmation)
{
    // The checks run mismatch first, then the new password's fault, and only then the current
    // password, which needs the database. An invalid new entry is therefore reported without
    // checking the current one.
    if (cleanPassword(newPassword) != cleanPassword(confirmation))
        return PasswordChange::Mismatch;
    switch (newPasswordFault(newPassword)) {
    case NewPasswordFault::Empty:
        return PasswordChange::Empty;
    case NewPasswordFault::RefusedCharacters:
        return PasswordChange::RefusedCharacters;
    case NewPasswordFault::None:
        break;
    }
    if (!checkOperatorPassword(adminName, current))
        return PasswordChange::WrongCurrent;
    // Its result is None here, since newPasswordFault was already checked above.
    storeOperatorPassword(adminName, newPassword);
    return PasswordChange::Changed;
}

} // namespace jxc
