/*
 * A five-page wizard kept in a QStackedWidget, where step() is the current page index plus one and
 * showStep switches pages, enables Prev past step 1 and refreshes the Next caption. btnNextClick
 * acts per step: step 1 either accepts at once or fills the company fields from the store; step 2
 * needs a nonblank full name and saves it; step 3 runs clearData; step 4 only advances; step 5
 * accepts. Every window the guide offers is opened through the injected m_open callback by class
 * name, and the step-4 buttons first pass a right check. Each showing resets to step 1 through
 * FormActivate, and an SqlError thrown during Next is shown as a message while the page stays
 * where it was.
 */
#include "admin/ui/tf_guide.h"

#include "admin/parameters.h"
#include "admin/ui/admin_widgets.h"
#include "admin/ui/step_progress.h"
#include "admin/year_end.h"
#include "common/services.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "db/sql_error.h"
#include "master/ui/modal_runner.h"
#include "ui/message_service.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace jxc {

namespace {

// Builds the wrapping "lHint" label that heads each page.
QLabel *hint(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("lHint"));
    l->setWordWrap(true);
    return l;
}

} // namespace

TF_Guide::TF_Guide(std::function<void(QWidget *, const QString &)> open, QWidget *parent)
    : QDialog(parent)
    , m_open(std::move(open))
    , m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("TF_Guide"));
    setWindowTitle(QStringLiteral("使用向导"));

    // The step list is fixed text and is never updated to mark the current step.
    auto *steps = new QLabel(QStringLiteral("第一步：使用方式\n\n第二步：单位信息\n\n第三步：清理数据\n\n第四步：基本信息\n\n第五步：建立库存"), this);
    steps->setObjectName(QStringLiteral("lSteps"));
    steps->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    steps->setMinimumWidth(140);
    auto *heading = new QLabel(QStringLiteral("欢迎使用禾衡进销存管理系统"), this);
    heading->setObjectName(QStringLiteral("lTitle"));
    QFont f = heading->font();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    heading->setFont(f);
    auto *foot = new QLabel(QStringLiteral("注：本向导适用于刚接触禾衡软件的用户。目的在于为用户展现软件的设置及使用顺序。"), this);
    foot->setObjectName(QStringLiteral("lFoot"));
    foot->setWordWrap(true);

    // 1: how the program is used
    auto *p1 = new QWidget;
    // toggled fires on both checking and unchecking, so this one connection updates the caption
    // whichever of the two step-1 choices the user picks.
    m_data = radio(p1, "rData", QStringLiteral("我要使用软件自带的数据来熟悉它的功能"));
    m_use = radio(p1, "rUse", QStringLiteral("我要正式使用本系统，并进行系统初始化"));
    connect(m_data, &QRadioButton::toggled, this, &TF_Guide::updateNextCaption);
    auto *l1 = new QVBoxLayout(p1);
    l1->addWidget(hint(p1, QStringLiteral("注：第一步，选择使用方式")));
    l1->addWidget(m_data);
    l1->addWidget(m_use);
    l1->addStretch();

    // 2: the company
    auto *p2 = new QWidget;
    m_name = lineEdit(p2, "tname");
    m_jc = lineEdit(p2, "tjc");
    m_tele = lineEdit(p2, "ttele");
    m_address = lineEdit(p2, "taddress");
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("公司全名："), m_name);
    form->addRow(QStringLiteral("公司简称："), m_jc);
    form->addRow(QStringLiteral("联系电话："), m_tele);
    form->addRow(QStringLiteral("联系地址："), m_address);
    auto *l2 = new QVBoxLayout(p2);
    l2->addWidget(hint(p2, QStringLiteral("注：第二步，填写用户信息(用户可以不填写)！")));
    l2->addLayout(form);
    l2->addStretch();

    // 3: clearing the data
    auto *p3 = new QWidget;
    // The label is rich text, where a plain newline does not break the line, so each newline is
    // swapped for <br> before the text is set.
    auto *warn = new QLabel(QStringLiteral("提醒：\n此操作是危险操作，将会删除数据库中您所选中项对应的数据信息。\n"
                                           "建议您在清理数据库之前，先<a href=\"backup\">对数据库进行备份</a>操作。").replace(u'\n', QStringLiteral("<br>")),
                            p3);
    warn->setObjectName(QStringLiteral("lWarn"));
    warn->setTextFormat(Qt::RichText);
    warn->setWordWrap(true);
    // The link's target is not inspected: activating it opens the simple backup window,
    // TF_Backup2, through m_open.
    connect(warn, &QLabel::linkActivated, this, [this] { m_open(this, QStringLiteral("TF_Backup2")); });
    // The index order is relied on by clearData: 0 maps to Everything, 1 to KeepGoods, 3 means
    // skip, and 2 is reached by falling through to KeepBasics.
    m_clear[0] = radio(p3, "rClear1", QStringLiteral("我要清除所有数据，然后重新录入。仅保留admin用户，且密码设置为空。"));
    m_clear[1] = radio(p3, "rClear2", QStringLiteral("我准备保留商品基本信息(不包括库存信息)和操作员信息，其它的都清除。"));
    m_clear[2] = radio(p3, "rClear3", QStringLiteral("我需要保留供货商、客户、操作员信息，其它的都清除。"));
    m_clear[3] = radio(p3, "rClear4", QStringLiteral("跳出该步骤，不清除任何数据。"));
    auto *l3 = new QVBoxLayout(p3);
    l3->addWidget(hint(p3, QStringLiteral("注：第三步，清除当前数据库中的数据！")));
    l3->addWidget(warn);
    for (QRadioButton *r : m_clear)
        l3->addWidget(r);
    l3->addStretch();

    // 4: the basic data, each window behind its right
    auto *p4 = new QWidget;
    auto *l4 = new QVBoxLayout(p4);
    l4->addWidget(hint(p4, QStringLiteral("注：第四步，设置基础数据(请根据按钮上面的数字序号进行设置)！")));
    // Each entry pairs a button with the window class to open, the right number passed to
    // checkRight and the text shown when that right is missing.
    const struct {
        const char *name;
        const char *text;
        const char *window;
        int right;
        const char *what;
    } basics[] = {
        {"btnAdmin", "（1）设置操作员", "TF_Admin", 6, "操作员设置！"},
        {"btnGhs", "（2）设置供货商信息", "TF_Ghsgl", 2, "供货商管理！"},
        {"btnKh", "（3）设置客户信息", "TF_Khgl", 3, "客户管理！"},
        {"btnGoods", "（4）设置商品信息", "TF_Spxxgl", 1, "商品信息管理！"},
        {"btnXtcs", "（5）系统参数设置", "TF_Xtcs", 5, "系统设置！"},
    };
    for (const auto &b : basics) {
        auto *pb = button(p4, b.name, QString::fromUtf8(b.text));
        pb->setMinimumWidth(220);
        // The fields are copied into locals and captured by value because the table is local to
        // the constructor and is gone when a button is later clicked.
        const QString window = QLatin1String(b.window), what = QString::fromUtf8(b.what);
        const int right = b.right;
        connect(pb, &QPushButton::clicked, this, [this, window, right, what] { openBehindRight(window, right, what); });
        l4->addWidget(pb, 0, Qt::AlignLeft);
    }
    l4->addStretch();

    // 5: the first purchase
    auto *p5 = new QWidget;
    auto *l5 = new QVBoxLayout(p5);
    l5->addWidget(hint(p5, QStringLiteral("注：第五步，建立库存！")));
    // The radio is not kept as a member and is never read, so on step 5 Next only accepts the
    // dialog.
    auto *buy = radio(p5, "rBuy", QStringLiteral("我有新的采购业务，进行商品采购开单操作。"));
    buy->setChecked(true);
    l5->addWidget(buy);
    l5->addStretch();

    // The order of adding fixes the step numbers: page index i is step i+1.
    for (QWidget *p : {p1, p2, p3, p4, p5})
        m_pages->addWidget(p);

    m_prev = button(this, "btnPrev", QStringLiteral("上一步"));
    m_next = button(this, "btnNext", QStringLiteral("确定"));
    auto *cancel = button(this, "btnCancel", QStringLiteral("取消(Esc)"));
    connect(m_prev, &QPushButton::clicked, this, &TF_Guide::btnPrevClick);
    connect(m_next, &QPushButton::clicked, this, &TF_Guide::btnNextClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_prev);
    buttons->addWidget(m_next);
    buttons->addWidget(cancel);
    auto *right = new QVBoxLayout;
    right->addWidget(heading);
    right->addWidget(m_pages, 1);
    right->addWidget(foot);
    auto *body = new QHBoxLayout;
    body->addWidget(steps);
    body->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    resize(680, 420);
}

// Running FormActivate on every show makes a reopened guide start again from step 1 with the
// default choices.
void TF_Guide::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Guide::FormActivate()
{
    // Re-checking the defaults matters on a second showing, when the user may have left other
    // choices checked.
    m_data->setChecked(true);
    m_clear[0]->setChecked(true);
    showStep(1);
}

int TF_Guide::step() const
{
    return m_pages->currentIndex() + 1;
}

void TF_Guide::showStep(int s)
{
    // No range check is made; callers pass only 1 to 5.
    m_pages->setCurrentIndex(s - 1);
    m_prev->setEnabled(s > 1);
    updateNextCaption();
}

void TF_Guide::updateNextCaption()
{
    const int s = step();
    // On step 1 the caption is "确定" when sample data is chosen, since Next then closes the guide,
    // and "下一步" otherwise; step 5 shows "完成"; every other step shows "下一步".
    m_next->setText(s == 1 ? (m_data->isChecked() ? QStringLiteral("确定") : QStringLiteral("下一步"))
                           : s == 5 ? QStringLiteral("完成") : QStringLiteral("下一步"));
}

void TF_Guide::btnPrevClick()
{
    if (step() > 1)
        showStep(step() - 1);
}

void TF_Guide::btnNextClick()
{
    try {
        switch (step()) {
        case 1:
            // Choosing the sample data ends the guide with accept and changes no data.
            if (m_data->isChecked()) {
                accept();
                return;
            }
            {
                // The company is loaded again on each pass from step 1, so the fields show what is
                // stored now, not earlier typing.
                const admin::CompanyInfo c = admin::loadCompany();
                m_name->setText(c.name);
                m_jc->setText(c.shortName);
                m_tele->setText(c.tele);
                m_address->setText(c.address);
            }
            showStep(2);
            return;
        case 2:
            // A blank or whitespace-only full name keeps the user on step 2 without any message.
            if (m_name->text().trimmed().isEmpty())
                return;
            admin::saveCompany({m_name->text(), m_jc->text(), m_tele->text(), m_address->text()}, false);
            showStep(3);
            return;
        case 3:
            // The guide moves on only when clearData returns true; a refusal, a No answer or a
            // failed cleanup leaves step 3 showing.
            if (clearData())
                showStep(4);
            return;
        case 4:
            showStep(5);
            return;
        default:
            // Reached only on step 5, since steps 1 to 4 each return above.
            accept();
        }
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
    }
}

bool TF_Guide::clearData()
{
    // Even skipping asks for a confirmation, and answering No stays on step 3.
    if (m_clear[3]->isChecked())
        return askYesNo(QStringLiteral("您确定不清除任何数据，准备进行下一步吗？"), this);
    // Clearing is the data cleanup: only for an operator who holds its right.
    if (!checkRight(QStringLiteral("qtcz"), 11)) {
        dispMsg(QStringLiteral("数据清理！"), this);
        return false;
    }
    if (!askYesNo(QStringLiteral("您确定要进行数据清理操做吗？"), this))
        return false;
    // For example, with rClear2 checked the kind is KeepGoods; with rClear3 checked neither
    // earlier test holds, so it is KeepBasics.
    const admin::Cleanup kind = m_clear[0]->isChecked()   ? admin::Cleanup::Everything
                                : m_clear[1]->isChecked() ? admin::Cleanup::KeepGoods
                                                          : admin::Cleanup::KeepBasics;
    admin::AdminOutcome r;
    {
        // The inner scope destroys the progress dialog before any result message appears.
        StepProgressDialog progress(QStringLiteral("正在备份并清理数据，请稍候……"), this);
        // The safety backup path comes from the program folder and the name of the account set in
        // use.
        r = admin::cleanupBooks(kind, admin::safetyBackupPath(F_DataModule->settings().programFolder, session().ztName), progress.callback());
    }
    if (!r.ok()) {
        showMsg(r.error, this);
        return false;
    }
    // The log entry is written only after a successful cleanup.
    writeLog(QStringLiteral("使用向导清理数据"));
    return true;
}

// Shows the text in what instead of the window when the operator lacks the numbered right.
void TF_Guide::openBehindRight(const QString &window, int right, const QString &what)
{
    if (!checkRight(QStringLiteral("qtcz"), right)) {
        dispMsg(what, this);
        return;
    }
    m_open(this, window);
}

} // namespace jxc
