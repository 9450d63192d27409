/*
 * Edits the company record and the shown parameters in a two-tab dialog. Every show reloads both,
 * through admin::loadCompany and admin::loadParameters. 确定 or F5 writes the company first and the
 * parameters second, and accepts only when neither save refused or threw. A database error in
 * either direction appears as a message and leaves the dialog open.
 */
#include "admin/ui/tf_xtcs.h"

#include "admin/parameters.h"
#include "db/sql_error.h"
#include "master/ui/modal_runner.h"
#include "ui/message_service.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

namespace {

QCheckBox *check(QWidget *parent, const char *name, const QString &text)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

QSpinBox *digit(QWidget *parent, const char *name)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    // A spin box clamps what it is given, so a stored value of 12 would show as 9 and be saved
    // back as 9.
    s->setRange(0, 9);
    return s;
}

} // namespace

TF_Xtcs::TF_Xtcs(QWidget *parent)
    : QDialog(parent)
    , m_tabs(new QTabWidget(this))
{
    setObjectName(QStringLiteral("TF_Xtcs"));
    setWindowTitle(QStringLiteral("系统设置"));
    auto *company = new QWidget;
    m_name = lineEdit(company, "tname");
    m_jc = lineEdit(company, "tjc");
    m_tele = lineEdit(company, "ttele");
    m_address = lineEdit(company, "taddress");
    // Only the full name has a limit; a longer stored name is cut to 100 characters when loaded
    // and is saved that way.
    m_name->setMaxLength(100);
    auto *form = new QFormLayout(company);
    form->addRow(QStringLiteral("公司全名："), m_name);
    form->addRow(QStringLiteral("公司简名："), m_jc);
    form->addRow(QStringLiteral("联系电话："), m_tele);
    form->addRow(QStringLiteral("联系地址："), m_address);
    m_tabs->addTab(company, QStringLiteral("公司信息"));

    auto *params = new QWidget;
    auto *group = new QGroupBox(QStringLiteral("参数设置"), params);
    m_xgdj = check(group, "chkXgdj", QStringLiteral("销售时允许修改销售单价"));
    m_kc = check(group, "chkKc", QStringLiteral("库存为零时允许采购退货、销售"));
    m_ct = check(group, "chkCt", QStringLiteral("采购退货时只能退该供货商供应的商品"));
    m_xt = check(group, "chkXt", QStringLiteral("销售退货时只能退向该客户销售过的商品"));
    m_spbh = check(group, "chkSpbh", QStringLiteral("增加商品基本信息时商品自动编号"));
    m_tx = check(group, "chkTx", QStringLiteral("程序启动时弹出提醒窗口"));
    m_mryt = check(group, "chkMryt", QStringLiteral("程序启动时显示每日一贴"));
    m_xsws = digit(group, "tXsws");
    m_cbjs = digit(group, "tCbjs");
    auto *g = new QVBoxLayout(group);
    for (QCheckBox *c : {m_xgdj, m_kc, m_ct, m_xt, m_spbh, m_tx, m_mryt})
        g->addWidget(c);
    auto *digits = new QFormLayout;
    digits->addRow(QStringLiteral("系统金额小数位数："), m_xsws);
    digits->addRow(QStringLiteral("系统数量小数位数："), m_cbjs);
    g->addLayout(digits);
    auto *pl = new QVBoxLayout(params);
    pl->addWidget(group);
    pl->addStretch();
    m_tabs->addTab(params, QStringLiteral("系统参数"));

    auto *ok = button(this, "btnOK", QStringLiteral("确定(F5)"));
    auto *cancel = button(this, "btnCancel", QStringLiteral("取消(Esc)"));
    connect(ok, &QPushButton::clicked, this, &TF_Xtcs::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // F5 works from either tab, the same as the button.
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this, &TF_Xtcs::btnOKClick);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);
    resize(480, 420);
}

void TF_Xtcs::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Xtcs::FormActivate()
{
    // Each show returns to the company tab before the fields are filled.
    m_tabs->setCurrentIndex(0);
    // One try covers both loads: if the company read fails, the parameters are not read either,
    // and the widgets keep whatever they showed before.
    try {
        const admin::CompanyInfo c = admin::loadCompany();
        m_name->setText(c.name);
        m_jc->setText(c.shortName);
        m_tele->setText(c.tele);
        m_address->setText(c.address);
        const admin::ShownParameters p = admin::loadParameters();
        m_xgdj->setChecked(p.xgdj);
        m_kc->setChecked(p.kc);
        m_ct->setChecked(p.ct);
        m_xt->setChecked(p.xt);
        m_spbh->setChecked(p.spbh);
        m_tx->setChecked(p.tx);
        m_mryt->setChecked(p.mryt);
        m_xsws->setValue(p.xsws);
        m_cbjs->setValue(p.cbjs);
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
    }
}

void TF_Xtcs::btnOKClick()
{
    try {
        // saveCompany answers with a reason text when it refuses the record; an empty text lets
        // the save go on.
        const QString refused = admin::saveCompany({m_name->text(), m_jc->text(), m_tele->text(), m_address->text()});
        if (!refused.isEmpty()) {
            showMsg(refused, this);
            // Returning here leaves the parameters unsaved and the dialog open, so the company
            // fields can be corrected.
            return;
        }
        // p starts from its defaults, and only the fields set below are filled in before it is
        // saved.
        admin::ShownParameters p;
        p.xgdj = m_xgdj->isChecked();
        p.kc = m_kc->isChecked();
        p.ct = m_ct->isChecked();
        p.xt = m_xt->isChecked();
        p.spbh = m_spbh->isChecked();
        p.tx = m_tx->isChecked();
        p.mryt = m_mryt->isChecked();
        p.xsws = m_xsws->value();
        p.cbjs = m_cbjs->value();
        admin::saveParameters(p);
        // Reached only when neither save threw.
        accept();
    } catch (const SqlError &e) {
        // An SqlError from either save keeps the dialog open and shows the full error text.
        showMsg(e.fullText(), this);
    }
}

} // namespace jxc
