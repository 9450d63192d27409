#include "outbound/ui/spxs_check.h"

#include "db/datamodule.h"
#include "ui/number_edit.h"

#include <QFormLayout>
#include <QLabel>

namespace jxc {

TF_Spxs_Check::TF_Spxs_Check(const DocumentFlow &flow, QWidget *parent)
    : DocCheckDialog(flow, QStringLiteral("xs"), parent)
{
    setObjectName(QStringLiteral("TF_Spxs_Check"));
    m_paid->setObjectName(QStringLiteral("tssje"));
    if (auto *form = findChild<QFormLayout *>())
        if (auto *label = qobject_cast<QLabel *>(form->labelForField(m_paid)))
            label->setText(QStringLiteral("实收金额："));
}

void TF_Spxs_Check::activate()
{
    DocCheckDialog::activate();
    Recordset head = F_DataModule->ADOConn.query(
        QStringLiteral("select a.*,b.kh_name from jxc_lsxsd a left join jxc_khxx b on a.kh_sn=b.kh_sn where a.gl_djh=?"),
        {m_number});
    if (head.isEmpty())
        return;
    head.first();
    m_info->setText(QStringLiteral("待审核单据信息\n单据编号：%1\n客户名称：%2\n开单日期：%3\n操  作  员：%4\n应收金额：%5")
                        .arg(m_number, head.text(QStringLiteral("kh_name")), head.text(QStringLiteral("ls_xsrq")),
                             head.text(QStringLiteral("a_name")), head.text(QStringLiteral("ls_yfje"))));
}

} // namespace jxc
