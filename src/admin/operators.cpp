/*
 * Adds, changes, copies and removes operators in jxc_admin of the books that the data module holds
 * open. Each write opens a Transaction on that connection before its checks, so a refusal returns
 * without committing anything. Results are MasterResults: refused with a message (and for input
 * faults the field to focus), a question to ask, or done with the operator's code. Typed passwords
 * pass through cleanPassword and hashPassword before they are stored. A paste stores the copied
 * hash unchanged. After a rename the session's signed-in name follows the operator.
 */
#include "admin/operators.h"

#include "common/services.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "session/password.h"

namespace jxc::admin {

namespace {

// Shown when a code no longer finds its operator.
const QString kGone = QStringLiteral("该操作员已不存在！");
// The limit given to storedText for names. The checks and the write both use the form storedText
// returns.
constexpr int kNameLimit = 32;

Database &books()
{
    return F_DataModule->ADOConn;
}

bool nameTaken(const QString &name, qint64 exceptId = -1)
{
    // id<>exceptId leaves out the operator being changed, so keeping one's own name is not a
    // duplicate; callers that add pass -1.
    return !getSqlValue(QStringLiteral("select a_name from jxc_admin where a_name=? and id<>?"), {name, exceptId}).isEmpty();
}

// The checks add and change share, in the order the dialogs ask them. A change keeps the
// stored password when none is typed.
MasterResult checkInput(const OperatorInput &in, bool passwordRequired, qint64 exceptId)
{
    const QString name = storedText(in.name, kNameLimit);
    if (name.isEmpty())
        return MasterResult::refused(QStringLiteral("用户名称必须填写！"), QStringLiteral("name"));
    // The cleaned forms are compared, so a difference that cleanPassword removes is no mismatch.
    if (cleanPassword(in.password) != cleanPassword(in.confirmation))
        return MasterResult::refused(QStringLiteral("两次密码输入不一致！"), QStringLiteral("password"));
    // On a change with no password typed, the password checks are skipped and the stored hash
    // stays.
    if (passwordRequired || !cleanPassword(in.password).isEmpty()) {
        switch (newPasswordFault(in.password)) {
        case NewPasswordFault::Empty:
            return MasterResult::refused(QStringLiteral("用户密码必须填写！"), QStringLiteral("password"));
        case NewPasswordFault::RefusedCharacters:
            return MasterResult::refused(QStringLiteral("用户密码中不能含有控制字符！"), QStringLiteral("password"));
        case NewPasswordFault::None:
            break;
        }
    }
    if (nameTaken(name, exceptId))
        return MasterResult::refused(QStringLiteral("用户名称不能重复！"), QStringLiteral("name"));
    // The role must exist in jxc_role at this moment, not merely be given.
    if (in.roleSn.isEmpty() || getSqlValue(QStringLiteral("select r_sn from jxc_role where r_sn=?"), {in.roleSn}).isEmpty())
        return MasterResult::refused(QStringLiteral("请选择所属角色！"), QStringLiteral("role"));
    // Only negative amounts are refused; 0 is accepted.
    if (in.zreoje < 0)
        return MasterResult::refused(QStringLiteral("抹零金额不能为负数！"), QStringLiteral("zreoje"));
    // The value carries the stored form of the name, which the callers write.
    return MasterResult::done(name);
}

bool isSignedIn(const QString &name)
{
    // Names compare without case, so renaming "Admin" signed in as "admin" still updates the
    // session.
    return name.compare(session().adminName, Qt::CaseInsensitive) == 0;
}

} // namespace

QString operatorListSql()
{
    // An operator whose role is gone is still listed, so it can be given another.
    return QStringLiteral("select a.id,a.a_sn,a.a_name,a.r_sn,a.a_zreoje,b.r_name from jxc_admin a "
                          "left join jxc_role b on a.r_sn=b.r_sn order by a.id");
}

std::optional<OperatorRecord> findOperatorRecord(const QString &sn)
{
    // The same select as operatorListSql, narrowed to one code.
    const Recordset rs = books().query(
        QStringLiteral("select a.id,a.a_sn,a.a_name,a.r_sn,a.a_zreoje,b.r_name from jxc_admin a "
                       "left join jxc_role b on a.r_sn=b.r_sn where a.a_sn=? order by a.id"),
        {sn});
    if (rs.recordCount() == 0)
        return std::nullopt;
    OperatorRecord r;
    r.id = rs.cell(0, 0).toLongLong();
    r.sn = rs.cellText(0, 1);
    r.name = rs.cellText(0, 2);
    r.roleSn = rs.cellText(0, 3);
    r.zreoje = rs.cell(0, 4).toDouble();
    r.roleName = rs.cellText(0, 5);
    return r;
}

bool isProtectedOperator(const QString &name)
{
    return name.compare(kAdministrator, Qt::CaseInsensitive) == 0;
}

MasterResult addOperator(const OperatorInput &in)
{
    // The transaction opens before the checks, so the name and role checks and the insert run
    // inside it.
    Transaction tx(books());
    const MasterResult ok = checkInput(in, true, -1);
    if (!ok)
        return ok;
    const QString sn = getNewSn(QStringLiteral("jxc_admin"), QStringLiteral("a_sn"));
    books().execute(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_zreoje,a_pwd) values (?,?,?,?,?)"),
                    {sn, ok.value, in.roleSn, in.zreoje, hashPassword(cleanPassword(in.password))});
    tx.commit();
    return MasterResult::done(sn);
}

MasterResult modifyOperator(const QString &sn, const OperatorInput &in)
{
    // The lookup and the protection check run before the transaction; checkInput runs inside it.
    const std::optional<OperatorRecord> old = findOperatorRecord(sn);
    if (!old)
        return MasterResult::refused(kGone);
    if (isProtectedOperator(old->name))
        return MasterResult::refused(QStringLiteral("系统管理员不能修改！"));
    Transaction tx(books());
    const MasterResult ok = checkInput(in, false, old->id);
    if (!ok)
        return ok;
    // The password is written in a separate statement, and only when one was typed, so an empty
    // field keeps the stored hash.
    books().execute(QStringLiteral("update jxc_admin set a_name=?,r_sn=?,a_zreoje=? where id=?"),
                    {ok.value, in.roleSn, in.zreoje, old->id});
    if (!cleanPassword(in.password).isEmpty())
        books().execute(QStringLiteral("update jxc_admin set a_pwd=? where id=?"),
                        {hashPassword(cleanPassword(in.password)), old->id});
    tx.commit();
    // The lock screen and the password window find the operator signed in by name.
    if (isSignedIn(old->name))
        session().adminName = ok.value;
    return MasterResult::done(sn);
}

MasterResult checkRemoveOperator(const QString &sn)
{
    const std::optional<OperatorRecord> op = findOperatorRecord(sn);
    if (!op)
        return MasterResult::refused(kGone);
    // Only purchase receipts and sales count as business here.
    if (!getSqlValue(QStringLiteral("select top 1 a_name from jxc_jhd where a_name=? "
                                    " union select top 1 a_name from jxc_lsxsd where a_name=?"),
                     {op->name, op->name})
             .isEmpty())
        return MasterResult::refused(QStringLiteral("该操作员已发生过业务，不能删除！"));
    // The business check comes first, so an administrator who has business gets that message, not
    // this one.
    if (isProtectedOperator(op->name))
        return MasterResult::refused(QStringLiteral("系统管理员不能删除！"));
    // Without its row the lock screen could never be opened again.
    if (isSignedIn(op->name))
        return MasterResult::refused(QStringLiteral("当前登录的操作员不能删除！"));
    // The caller asks this question and then calls removeOperator, which runs these checks again.
    return MasterResult::ask(QStringLiteral("您确定要删除当前操作员吗！"));
}

MasterResult removeOperator(const QString &sn)
{
    Transaction tx(books());
    // The checks repeat inside the transaction, so a change since the question still stops the
    // delete. The delete goes on only when the result tests true.
    if (const MasterResult r = checkRemoveOperator(sn); !r)
        return r;
    books().execute(QStringLiteral("delete from jxc_admin where a_sn=?"), {sn});
    tx.commit();
    return MasterResult::done(sn);
}

std::optional<OperatorCopy> copyOperator(const QString &sn)
{
    // a_pwd is read as stored (the hash), for pasteOperator to store again.
    const Recordset rs = books().query(QStringLiteral("select a_name,r_sn,a_pwd,a_zreoje from jxc_admin where a_sn=?"), {sn});
    if (rs.recordCount() == 0)
        return std::nullopt;
    return OperatorCopy{rs.cellText(0, 0), rs.cellText(0, 1), rs.cell(0, 2).toString(), rs.cell(0, 3).toDouble()};
}

MasterResult pasteOperator(const OperatorCopy &copy)
{
    Transaction tx(books());
    const QString sn = getNewSn(QStringLiteral("jxc_admin"), QStringLiteral("a_sn"));
    // The new code is part of the name, so a second paste of the same operator gets a different
    // name.
    const QString name = QStringLiteral("复制 ") + copy.name + sn;
    // This refusal names no field, because no dialog field holds the name.
    if (nameTaken(name))
        return MasterResult::refused(QStringLiteral("用户名称不能重复！"));
    // The stored password is copied as it is: the copy opens with the same password.
    books().execute(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_zreoje,a_pwd) values (?,?,?,?,?)"),
                    {sn, name, copy.roleSn, copy.zreoje, copy.storedPassword});
    tx.commit();
    return MasterResult::done(sn);
}

} // namespace jxc::admin
