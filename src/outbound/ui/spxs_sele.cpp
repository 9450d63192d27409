#include "outbound/ui/spxs_sele.h"

#include "common/services.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "db/number_text.h"
#include "db/sql_error.h"
#include "ui/data_grid.h"
#include "ui/message_service.h"
#include "ui/number_edit.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace jxc {

bool acceptSaleLine(const SaleLineValues &v, double stockShown, double avgCost, QWidget *parent)
{
    if (v.rate <= 0) {
        showMsg(QStringLiteral("打折率错误，重新输入！"), parent);
        return false;
    }
    if (v.qty <= 0) {
        showMsg(QStringLiteral("数量不能为0或负数，重新输入！"), parent);
        return false;
    }
    // A discounted price equal to the cost counts as below it.
    if (v.discountedPrice() <= avgCost && !askYesNo(QStringLiteral("打折后售价小于进价，继续销售吗?"), parent))
        return false;
    if (v.qty > stockShown
        && !askYesNo(QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?"), parent))
        return false;
    return true;
}

TF_Spxs_Sele::TF_Spxs_Sele(const DocumentFlow &flow, QWidget *parent)
    : DocLineDialog(flow, parent)
{
    setObjectName(QStringLiteral("TF_Spxs_Sele"));
    setWindowTitle(QStringLiteral("商品信息(商品销售)"));
    m_price->setObjectName(QStringLiteral("tgsj"));

    m_rate = new QLineEdit(this);
    m_rate->setObjectName(QStringLiteral("tdzl"));
    m_rate->setMaxLength(9);
    m_rate->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^-?\\d*\\.?\\d*$")), m_rate));
    m_rateHint = new QLabel(QStringLiteral("1为不打折,0.8为打8折"), this);
    m_rateHint->setObjectName(QStringLiteral("lHint"));
    m_rateHint->hide();
    m_discounted = new QLabel(this);
    m_discounted->setObjectName(QStringLiteral("lZhdj"));
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("lZj"));
    if (auto *form = findChild<QFormLayout *>()) {
        if (auto *label = qobject_cast<QLabel *>(form->labelForField(m_price)))
            label->setText(QStringLiteral("参考售价："));
        auto *rateRow = new QHBoxLayout;
        rateRow->addWidget(m_rate);
        rateRow->addWidget(m_rateHint);
        form->insertRow(1, QStringLiteral("打折率："), rateRow);
        form->addRow(QStringLiteral("折后单价："), m_discounted);
        form->addRow(QStringLiteral("总计："), m_total);
    }
    m_history->setColumns({GridColumn::date(QStringLiteral("rq"), QStringLiteral("销售日期")),
                           GridColumn::text(QStringLiteral("gl_djh"), QStringLiteral("单据号")),
                           GridColumn::amount(QStringLiteral("ls_dj"), QStringLiteral("销售单价")),
                           GridColumn::quantity(QStringLiteral("ls_sl"), QStringLiteral("数量")),
                           GridColumn::amount(QStringLiteral("ls_zje"), QStringLiteral("总金额"))});

    // OK runs the sale's checks and writes the rate too.
    disconnect(m_ok, &QPushButton::clicked, this, nullptr);
    connect(m_ok, &QPushButton::clicked, this, &TF_Spxs_Sele::btnOKClick);
    connect(m_price, &QLineEdit::textChanged, this, &TF_Spxs_Sele::setLabelCaption);
    connect(m_rate, &QLineEdit::textChanged, this, &TF_Spxs_Sele::setLabelCaption);
    connect(m_qty, &QLineEdit::textChanged, this, &TF_Spxs_Sele::setLabelCaption);
    m_rate->installEventFilter(this);
}

double TF_Spxs_Sele::defaultPrice(const QString &goods) const
{
    if ((m_target == LineTarget::NewScratch || m_target == LineTarget::NewLine) && session().cs_xsdj == u"1") {
        const QString last = getLastSalePrice(goods);
        if (!last.isEmpty())
            return last.toDouble();
    }
    return getSqlValue(QStringLiteral("select g_sj from jxc_goods where g_sn=?"), {goods}).toDouble();
}

void TF_Spxs_Sele::activate()
{
    DocLineDialog::activate();
    Recordset g = F_DataModule->ADOConn.query(QStringLiteral("select * from jxc_goods where g_sn=?"), {m_goods});
    m_stock = 0;
    if (!g.isEmpty()) {
        g.first();
        m_stock = g.number(QStringLiteral("g_kc"));
        m_info->setText(QStringLiteral("商品编号：%1\n商品名称：%2\n规格型号：%3\n单        位：%4\n颜        色：%5\n"
                                       "生产厂商：%6\n当前库存：%7\n备        注：%8")
                            .arg(g.text(QStringLiteral("g_sn")), g.text(QStringLiteral("g_name")),
                                 g.text(QStringLiteral("gg_name")), g.text(QStringLiteral("dw_name")),
                                 g.text(QStringLiteral("color_name")), g.text(QStringLiteral("g_sccs")),
                                 g.text(QStringLiteral("g_kc")), g.text(QStringLiteral("g_bz"))));
    }
    QString rate = QStringLiteral("1");
    if (m_target == LineTarget::EntryLine || m_target == LineTarget::PendingLine)
        rate = getSqlValue(QStringLiteral("select ls_dzl from jxc_lsxssp where id=?"), {m_lineId});
    else if (m_target == LineTarget::Scratch)
        rate = getSqlValue(QStringLiteral("select ts_dzl from jxc_tempspxf where id=?"), {m_lineId});
    m_rate->setText(rate.isEmpty() ? QStringLiteral("1") : rate);
    setLabelCaption();
    m_qty->setFocus();
    m_qty->selectAll();
}

SaleLineValues TF_Spxs_Sele::values() const
{
    return {m_price->value(), m_rate->text().trimmed().toDouble(), m_qty->value()};
}

void TF_Spxs_Sele::setLabelCaption()
{
    const SaleLineValues v = values();
    m_discounted->setText(numberText(v.discountedPrice()));
    m_total->setText(numberText(v.total()));
}

void TF_Spxs_Sele::btnOKClick()
{
    const SaleLineValues v = values();
    try {
        // The cost is read at OK: another window may have posted in between.
        const double avg = getSqlValue(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"), {m_goods}).toDouble();
        if (!acceptSaleLine(v, m_stock, avg, this))
            return;
        writeLine(v);
    } catch (const SqlError &e) {
        showMsg(e.message(), this);
        return;
    }
    accept();
}

void TF_Spxs_Sele::writeLine(const SaleLineValues &v)
{
    const double total = v.total();
    switch (m_target) {
    case LineTarget::NewScratch:
        execSql(QStringLiteral("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,a_name,t_ph) "
                               "values (?,?,?,?,?,?,'')"),
                {m_goods, v.price, v.qty, total, v.rate, session().adminName});
        break;
    case LineTarget::NewLine:
        execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,a_name,t_ph) "
                               "values (?,?,?,?,?,?,?,?,'')"),
                {m_number, m_goods, v.price, v.qty, total, v.rate, total, session().adminName});
        break;
    case LineTarget::Scratch:
        execSql(QStringLiteral("update jxc_tempspxf set ts_dj=?,ts_sl=?,ts_zje=?,ts_dzl=?,t_ph='' where id=?"),
                {v.price, v.qty, total, v.rate, m_lineId});
        break;
    case LineTarget::EntryLine:
    case LineTarget::PendingLine:
        execSql(QStringLiteral("update jxc_lsxssp set ls_dj=?,ls_sl=?,ls_zje=?,ls_dzl=?,t_ph='' where id=?"),
                {v.price, v.qty, total, v.rate, m_lineId});
        break;
    }
}

bool TF_Spxs_Sele::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_rate) {
        if (event->type() == QEvent::FocusIn)
            m_rateHint->show();
        else if (event->type() == QEvent::FocusOut)
            m_rateHint->hide();
    }
    return DocLineDialog::eventFilter(watched, event);
}

} // namespace jxc
