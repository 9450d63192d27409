#pragma once

#include "docflow/ui/doc_dialogs.h"

namespace jxc {

// 单据审核确认 of the sale: the audit dialog with the receiving side's words (实收金额 tssje,
// 客户名称, 应收金额). 审核通过(F5) audits through Sale::checkWithDialog.
class TF_Spxs_Check : public DocCheckDialog
{
    Q_OBJECT
public:
    TF_Spxs_Check(const DocumentFlow &flow, QWidget *parent = nullptr);

public slots:
    void saveCheckedValueTab2() { audit(); }
};

} // namespace jxc
