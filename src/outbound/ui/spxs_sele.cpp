/*
 * Implements the sale line dialog on top of the shared document line dialog. It adds a discount
 * rate field and two live labels, the discounted price and the total, and runs the sale's OK
 * checks. activate loads the stored rate of the line being edited, and saleValues reads the three
 * inputs. values hands those inputs to the base dialog. acceptLine reads the current average cost
 * and leaves the decision to acceptSaleLine before the base writes the line. Any edit of the
 * price, rate or quantity refreshes the two labels through setLabelCaption.
 */
#include "outbound/ui/spxs_sele.h"

#include "outbound/ui/spxs.h"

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
    // Each refusal returns before any later check or question, so a bad rate is reported even when
    // the quantity is bad too.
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
    // The comparison is strict: selling exactly the stock shown, 5 of 5, asks nothing.
    if (v.qty > stockShown
        && !askYesNo(QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?"), parent))
        return false;
    return true;
}

TF_Spxs_Sele::TF_Spxs_Sele(const DocumentFlow &flow, QWidget *parent)
    : DocLineDialog(flow, TF_Spxs::windowConfig().line, parent)
{
    m_rate = new QLineEdit(this);
    m_rate->setObjectName(QStringLiteral("tdzl"));
    m_rate->setMaxLength(9);
    // The pattern also lets partial text such as "-", "." or an empty field through while typing.
    // Those convert to 0 in saleValues, and the rate check at OK then refuses them.
    m_rate->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^-?\\d*\\.?\\d*$")), m_rate));
    m_rateHint = new QLabel(QStringLiteral("1为不打折,0.8为打8折"), this);
    m_rateHint->setObjectName(QStringLiteral("lHint"));
    m_rateHint->hide();
    m_discounted = new QLabel(this);
    m_discounted->setObjectName(QStringLiteral("lZhdj"));
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("lZj"));
    auto *rateRow = new QHBoxLayout;
    rateRow->addWidget(m_rate);
    rateRow->addWidget(m_rateHint);
    // insertRow at 1 puts the rate after the form's first row instead of at the end.
    form()->insertRow(1, QStringLiteral("打折率："), rateRow);
    form()->addRow(QStringLiteral("折后单价："), m_discounted);
    form()->addRow(QStringLiteral("总计："), m_total);
    connect(m_price, &QLineEdit::textChanged, this, &TF_Spxs_Sele::setLabelCaption);
    connect(m_rate, &QLineEdit::textChanged, this, &TF_Spxs_Sele::setLabelCaption);
    connect(m_qty, &QLineEdit::textChanged, this, &TF_Spxs_Sele::setLabelCaption);
    m_rate->installEventFilter(this);
}

void TF_Spxs_Sele::activate()
{
    DocLineDialog::activate();
    const DocKind &k = m_flow.kind();
    QString rate = QStringLiteral("1");
    // Only an existing line has a stored rate. The entry and pending targets read the kind's rate
    // column from its line table, and the scratch target reads the scratch table. A new line
    // starts at 1.
    if (m_target == LineTarget::EntryLine || m_target == LineTarget::PendingLine)
        rate = getSqlValue(QStringLiteral("select %1 from %2 where id=?").arg(k.rateCol, k.lineTable), {m_lineId});
    else if (m_target == LineTarget::Scratch)
        rate = getSqlValue(QStringLiteral("select ts_dzl from jxc_tempspxf where id=?"), {m_lineId});
    // An empty result, meaning no row or a null value, falls back to 1, which is no discount.
    m_rate->setText(rate.isEmpty() ? QStringLiteral("1") : rate);
    setLabelCaption();
    m_qty->setFocus();
    m_qty->selectAll();
}

SaleLineValues TF_Spxs_Sele::saleValues() const
{
    // The rate is read as typed; text that does not parse gives 0.
    return {m_price->value(), m_rate->text().trimmed().toDouble(), m_qty->value()};
}

LineValues TF_Spxs_Sele::values() const
{
    const SaleLineValues v = saleValues();
    LineValues out;
    out.price = v.price;
    out.rate = v.rate;
    out.qty = v.qty;
    return out;
}

void TF_Spxs_Sele::setLabelCaption()
{
    const SaleLineValues v = saleValues();
    m_discounted->setText(numberText(v.discountedPrice()));
    m_total->setText(numberText(v.total()));
}

bool TF_Spxs_Sele::acceptLine(const LineValues &v)
{
    // The cost is read at OK: another window may have posted in between.
    const double avg = getSqlValue(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"), {m_goods}).toDouble();
    // m_stock is the stock the dialog opened with, while the cost above is current.
    return acceptSaleLine({v.price, v.rate, v.qty}, m_stock, avg, this);
}

bool TF_Spxs_Sele::eventFilter(QObject *watched, QEvent *event)
{
    // The hint is visible only while the rate field has focus.
    if (watched == m_rate) {
        if (event->type() == QEvent::FocusIn)
            m_rateHint->show();
        else if (event->type() == QEvent::FocusOut)
            m_rateHint->hide();
    }
    // Forwarding keeps the base dialog's own filtering for every watched object.
    return DocLineDialog::eventFilter(watched, event);
}

} // namespace jxc
