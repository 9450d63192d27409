/*
 * Builds the production receipt and defect rework windows on the department-based config, each
 * over its own flow with its own kind, terms, tabs and voucher kind. The two helpers apply what
 * both windows share: the same add-goods and line-dialog object names with a per-window line
 * title, and the query tab's department caption and key box.
 */
#include "inbound/ui/tf_scrk.h"

#include "docflow/ui/doc_department.h"
#include "inbound/production.h"

namespace jxc {

namespace {
// Receipt and rework share their add-goods window and line dialog.
void productionDialogs(DocWindowConfig &c, const QString &lineTitle)
{
    c.line.objectName = QStringLiteral("TF_Scrk_Sele");
    c.line.title = lineTitle;
    c.add.objectName = QStringLiteral("TF_Scrk_Add");
}

// The query tab's department list and key box as the production windows name them.
void productionQuery(DocWindowConfig &c)
{
    c.queryPartnerListCaption = QStringLiteral("部门：");
    c.queryPartnerBox = QStringLiteral("tkey3");
}
} // namespace

DocWindowConfig TF_Scrk::windowConfig()
{
    // The department config is built from the kind and terms first; every assignment below
    // overrides it.
    DocWindowConfig c = departmentWindowConfig(ProductionReceipt::describe(), ProductionReceipt::terms(),
                                               {QStringLiteral("生产部门："), QStringLiteral("生产日期")});
    c.entryTab = QStringLiteral("生产入库单");
    c.pendingTab = QStringLiteral("待审核入库单");
    c.queryTab = QStringLiteral("生产入库查询");
    c.addOldCaption = QStringLiteral("产品添加(F2)");
    // Runs after the base config, so its caption and key box replace whatever
    // departmentWindowConfig set.
    productionQuery(c);
    c.voucher = VoucherKind::ProductionReceipt;
    productionDialogs(c, QStringLiteral("生产入库商品设置"));
    return c;
}

DocWindowConfig TF_Sctk::windowConfig()
{
    DocWindowConfig c = departmentWindowConfig(DefectRework::describe(), DefectRework::terms(),
                                               {QStringLiteral("生产部门："), QStringLiteral("返工日期")});
    c.entryTab = QStringLiteral("次品返工");
    c.pendingTab = QStringLiteral("待审核单据");
    c.queryTab = QStringLiteral("次品返工查询");
    c.addOldCaption = QStringLiteral("产品添加(F2)");
    productionQuery(c);
    c.voucher = VoucherKind::DefectRework;
    // The rework keeps the receipt's dialog object names; only the line dialog title differs.
    productionDialogs(c, QStringLiteral("生产退库商品设置"));
    return c;
}

TF_Scrk::TF_Scrk(QWidget *parent)
    : DocWindow(std::make_unique<ProductionReceipt>(), windowConfig(), parent)
{
    setObjectName(QStringLiteral("TF_Scrk"));
}

TF_Sctk::TF_Sctk(QWidget *parent)
    : DocWindow(std::make_unique<DefectRework>(), windowConfig(), parent)
{
    setObjectName(QStringLiteral("TF_Sctk"));
}

} // namespace jxc
