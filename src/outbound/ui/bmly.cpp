/*
 * Configures the department requisition and department return windows on top of
 * departmentWindowConfig. Both windows get the same line-dialog and add-window names, and the
 * requisition window can issue a kit through DeptRequisition::issueKit.
 */
#include "outbound/ui/bmly.h"

#include "docflow/ui/doc_department.h"
#include "outbound/department.h"
#include "outbound/ui/spxs_clsele.h"

#include <QLineEdit>

namespace jxc {

namespace {
// Requisition and return share their add-goods window and line dialog.
void departmentDialogs(DocWindowConfig &c, const QString &lineTitle)
{
    c.line.objectName = QStringLiteral("TF_Bmly_Sele");
    c.line.title = lineTitle;
    c.add.objectName = QStringLiteral("TF_Bmly_Add");
    c.add.title = QStringLiteral("领用商品添加");
}
} // namespace

DocWindowConfig TF_Bmly::windowConfig()
{
    DocWindowConfig c = departmentWindowConfig(DeptRequisition::describe(), DeptRequisition::terms(),
                                               {QStringLiteral("领用部门："), QStringLiteral("领用日期")});
    c.entryTab = QStringLiteral("部门领用单");
    c.pendingTab = QStringLiteral("待审核领用单");
    c.queryTab = QStringLiteral("部门领用查询");
    c.addOldCaption = QStringLiteral("领用商品添加(F2)");
    c.addNewCaption = QStringLiteral("材料套料领用(F3)");
    c.addNewKey = Qt::Key_F3;
    c.voucher = VoucherKind::DeptRequisition;
    // The shared dialog settings are applied last, so they override whatever the base config set
    // for line and add.
    departmentDialogs(c, QStringLiteral("领用商品设置"));
    return c;
}

DocWindowConfig TF_Bmth::windowConfig()
{
    DocWindowConfig c = departmentWindowConfig(DeptReturn::describe(), DeptReturn::terms(),
                                               {QStringLiteral("领用部门："), QStringLiteral("退回日期")});
    c.entryTab = QStringLiteral("部门退回单");
    c.pendingTab = QStringLiteral("待审核退回单");
    c.queryTab = QStringLiteral("部门退回查询");
    c.addOldCaption = QStringLiteral("退回商品添加(F2)");
    // No addNewCaption or addNewKey is set here, so the return window gets no kit action.
    c.voucher = VoucherKind::DeptReturn;
    departmentDialogs(c, QStringLiteral("退回商品设置"));
    return c;
}

TF_Bmly::TF_Bmly(QWidget *parent)
    : DocWindow(std::make_unique<DeptRequisition>(), windowConfig(), parent)
{
    setObjectName(QStringLiteral("TF_Bmly"));
}

void TF_Bmly::addNew()
{
    // The cast is valid because the constructor hands DocWindow a DeptRequisition.
    const auto &ly = static_cast<const DeptRequisition &>(flow());
    // runKitIssue returns a null string when the dialog is cancelled, the shortage question is
    // declined, or a SqlError occurs; in those cases nothing changes.
    const QString note = runKitIssue(this, [&](const QString &kit, const QString &count) { return ly.issueKit(m_number, kit, count); });
    if (note.isNull())
        return;
    // issueKit rewrote the stored lines, so the grid is reloaded before the bottom amounts are
    // updated.
    m_note->setText(note);
    reloadLines();
    updateBottomJe();
}

TF_Bmth::TF_Bmth(QWidget *parent)
    : DocWindow(std::make_unique<DeptReturn>(), windowConfig(), parent)
{
    setObjectName(QStringLiteral("TF_Bmth"));
}

} // namespace jxc
