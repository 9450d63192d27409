/*
 * Provides the kit picker for outbound documents and the two helpers that drive a kit issue. The
 * dialog lists kits, shows the selected kit's components, and accepts only a kit with usable stock
 * and a positive count. runKitIssue then reads the kit and count, issueKitLines asks about
 * component shortages through Sale::kitShortage, and the caller's issue function runs. Cancelling,
 * declining and a SqlError all return a null string, which the windows test with isNull.
 */
#include "outbound/ui/spxs_clsele.h"

#include "db/datamodule.h"
#include "outbound/sale.h"
#include "ui/data_grid.h"
#include "ui/message_service.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace jxc {

TF_Spxs_Clsele::TF_Spxs_Clsele(QWidget *parent)
    : DocDialog(parent)
{
    setObjectName(QStringLiteral("TF_Spxs_Clsele"));
    setWindowTitle(QStringLiteral("商品套料选择"));

    m_key = new QLineEdit(this);
    m_key->setObjectName(QStringLiteral("tkey"));
    m_key->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));

    m_kits = new DataGrid(this);
    m_kits->setObjectName(QStringLiteral("cxGridTlView"));
    m_kits->setColumns({GridColumn::text(QStringLiteral("g_sn"), QStringLiteral("商品编号")),
                        GridColumn::text(QStringLiteral("g_name"), QStringLiteral("商品名称")),
                        GridColumn::text(QStringLiteral("dw_name"), QStringLiteral("单位")),
                        GridColumn::text(QStringLiteral("gg_name"), QStringLiteral("规格型号")),
                        GridColumn::amount(QStringLiteral("g_sj"), QStringLiteral("预设售价")),
                        GridColumn::quantity(QStringLiteral("kc_sl"), QStringLiteral("库存数"))});
    // Text typed into m_key filters the kit grid on g_name, g_jm, g_sn and gg_name.
    m_kits->setFilterFields({QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn"),
                             QStringLiteral("gg_name")});
    m_kits->attachFilterEdit(m_key);

    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("lgname"));
    m_sn = new QLabel(this);
    m_sn->setObjectName(QStringLiteral("lgsn"));
    m_count = new QLineEdit(QStringLiteral("1"), this);
    m_count->setObjectName(QStringLiteral("tsl"));
    // The pattern accepts an empty text, a lone "-" or ".", and negative numbers; all of these
    // parse to 0 or below, and btnOKClick refuses them.
    m_count->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^-?\\d*\\.?\\d*$")), m_count));

    m_parts = new DataGrid(this);
    m_parts->setObjectName(QStringLiteral("cxGridPlView"));
    m_parts->setColumns({GridColumn::text(QStringLiteral("pl_gsn"), QStringLiteral("配料编号")),
                         GridColumn::text(QStringLiteral("g_name"), QStringLiteral("配料名称")),
                         GridColumn::text(QStringLiteral("dw_name"), QStringLiteral("单位")),
                         GridColumn::text(QStringLiteral("gg_name"), QStringLiteral("规格型号")),
                         GridColumn::quantity(QStringLiteral("pl_sl"), QStringLiteral("数量")),
                         GridColumn::quantity(QStringLiteral("g_kc"), QStringLiteral("当前库存"))});

    // Both buttons have autoDefault turned off, so pressing Enter in the edits does not press
    // them.
    auto *ok = m_ok = new QPushButton(QStringLiteral("确定(F5)"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
    cancel->setObjectName(QStringLiteral("btnExit"));
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TF_Spxs_Clsele::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Moving through the kits refills the name, the code and the component grid. A double-click
    // goes through the same checks as OK.
    connect(m_kits, &DataGrid::currentRowChanged, this, &TF_Spxs_Clsele::setPlxx);
    connect(m_kits, &DataGrid::rowDoubleClicked, this, &TF_Spxs_Clsele::btnOKClick);

    auto *left = new QVBoxLayout;
    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("查询套料商品："), this));
    search->addWidget(m_key);
    left->addLayout(search);
    left->addWidget(m_kits, 1);

    auto *kit = new QGridLayout;
    kit->addWidget(new QLabel(QStringLiteral("商品名称："), this), 0, 0);
    kit->addWidget(m_name, 0, 1);
    kit->addWidget(new QLabel(QStringLiteral("商品编号："), this), 1, 0);
    kit->addWidget(m_sn, 1, 1);
    kit->addWidget(new QLabel(QStringLiteral("出库套数："), this), 2, 0);
    kit->addWidget(m_count, 2, 1);
    auto *right = new QVBoxLayout;
    right->addLayout(kit);
    right->addWidget(new QLabel(QStringLiteral("商品配料信息："), this));
    right->addWidget(m_parts, 1);

    auto *body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

}

void TF_Spxs_Clsele::activate()
{
    // Each activation resets the search and the count to "1" and reloads the kits from the
    // database.
    m_key->clear();
    m_count->setText(QStringLiteral("1"));
    m_kits->setRecordset(F_DataModule->ADOConn.query(
        QStringLiteral("select *,g_kc as kc_sl from jxc_goods where g_jy=0 and g_tssp<>0  order by g_xspl desc")));
    if (!m_kits->isEmpty())
        m_kits->selectViewRow(0);
    // Called directly so the right side is filled even when no row change is signalled, including
    // when the list is empty.
    setPlxx();
    m_count->setFocus();
}

QString TF_Spxs_Clsele::kitSn() const
{
    return m_kits->currentText(QStringLiteral("g_sn"));
}

QString TF_Spxs_Clsele::kitName() const
{
    return m_kits->currentText(QStringLiteral("g_name"));
}

QString TF_Spxs_Clsele::count() const
{
    // Returns the trimmed text and leaves conversion to a number to the callers.
    return m_count->text().trimmed();
}

void TF_Spxs_Clsele::setPlxx()
{
    const QString sn = kitSn();
    m_sn->setText(sn);
    m_name->setText(kitName());
    // Loads the components of the current kit with their own current stock, in jxc_plxx id order,
    // the same order in which issueKit inserts them.
    m_parts->setRecordset(F_DataModule->ADOConn.query(
        QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.g_kc from jxc_plxx a,jxc_goods b "
                       "where a.pl_gsn=b.g_sn and a.g_sn=? order by a.id"),
        {sn}));
}

void TF_Spxs_Clsele::btnOKClick()
{
    // With no kits there is nothing to accept, and the dialog stays open.
    if (m_kits->isEmpty())
        return;
    // The same rule as every pick: stock above 0, or selling below zero allowed.
    if (!DocumentFlow::mayIssue(m_kits->currentValue(QStringLiteral("g_kc")).toDouble())) {
        showMsg(QStringLiteral("库存为零不能销售！"), this);
        return;
    }
    // Example: "0", "", "-" and "-2" all fail here, while "1.5" passes.
    if (count().toDouble() <= 0) {
        showMsg(QStringLiteral("数量不能为0或负数，重新输入！"), this);
        return;
    }
    accept();
}

QString issueKitLines(const std::function<QString()> &issue, const QString &kitSn, const QString &count,
                      QWidget *parent)
{
    // A shortage only triggers a question. Yes issues the kit anyway and leaves those components
    // with negative stock; no returns a null string without touching the lines.
    if (!Sale::kitShortage(kitSn, count).isEmpty()
        && !askYesNo(QStringLiteral("配料库存数量小于出库数量，出库后将产生负库存，继续出库吗?"), parent))
        return {};
    return issue();
}

QString runKitIssue(QWidget *parent, const std::function<QString(const QString &, const QString &)> &issue)
{
    // A local dialog, destroyed when this function returns, so kit and count are copied out of it
    // first.
    TF_Spxs_Clsele dlg(parent);
    if (dlg.run() != QDialog::Accepted)
        return {};
    const QString kit = dlg.kitSn(), count = dlg.count();
    // A SqlError from the shortage query or from the issue is shown and turned into a null result,
    // so callers need only test isNull.
    try {
        return issueKitLines([&] { return issue(kit, count); }, kit, count, parent);
    } catch (const SqlError &e) {
        showMsg(e.message(), parent);
        return {};
    }
}

} // namespace jxc
