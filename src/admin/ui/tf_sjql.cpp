#include "admin/ui/tf_sjql.h"

#include "admin/ui/step_progress.h"
#include "admin/year_end.h"
#include "common/services.h"
#include "db/datamodule.h"
#include "db/sql_error.h"
#include "master/ui/modal_runner.h"
#include "ui/message_service.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace jxc {

namespace {

QRadioButton *radio(QWidget *parent, const char *name, const QString &text)
{
    auto *r = new QRadioButton(text, parent);
    r->setObjectName(QLatin1String(name));
    return r;
}

} // namespace

TF_Sjql::TF_Sjql(std::function<void(QWidget *)> openGuide, QWidget *parent)
    : QDialog(parent)
    , m_openGuide(std::move(openGuide))
    , m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("TF_Sjql"));
    setWindowTitle(QStringLiteral("软件数据清理(系统初始化)"));

    auto *first = new QWidget;
    first->setObjectName(QStringLiteral("pnl1"));
    auto *group1 = new QGroupBox(QStringLiteral("操作方式选择"), first);
    m_sele11 = radio(group1, "rSele11", QStringLiteral("我对软件很熟悉，直接进入数据清理界面，手动处理。"));
    m_sele12 = radio(group1, "rSele12", QStringLiteral("我对软件不是特别了解，打开使用向导按步骤进行。"));
    auto *g1 = new QVBoxLayout(group1);
    g1->addWidget(m_sele11);
    g1->addWidget(m_sele12);
    auto *note = new QLabel(QStringLiteral("说明：\n该功能用于对软件现有数据库进行清理维护。用户可以\n"
                                           "根据自己的实际情况，选择上面不同的操作方式。"),
                            first);
    auto *ok1 = button(first, "btnOK1", QStringLiteral("确定(F5)"));
    auto *exit1 = button(first, "btnExit1", QStringLiteral("退出(Esc)"));
    auto *b1 = new QHBoxLayout;
    b1->addStretch();
    b1->addWidget(ok1);
    b1->addWidget(exit1);
    auto *l1 = new QVBoxLayout(first);
    l1->addWidget(group1);
    l1->addWidget(note);
    l1->addStretch();
    l1->addLayout(b1);

    auto *second = new QWidget;
    second->setObjectName(QStringLiteral("pnl2"));
    auto *group2 = new QGroupBox(QStringLiteral("操作方式选择"), second);
    m_sele21 = radio(group2, "rSele21", QStringLiteral("保留基本信息"));
    m_sele23 = radio(group2, "rSele23", QStringLiteral("删除所有数据(admin密码为空)"));
    auto *g2 = new QVBoxLayout(group2);
    g2->addWidget(m_sele21);
    g2->addWidget(m_sele23);
    auto *tips = new QLabel(QStringLiteral("提示：\n1：系统初始化将删除所有营业数据；\n2：数据删除后将不可恢复；\n"
                                           "3：删除前系统会先备份数据库并校验备份文件。"),
                            second);
    auto *ok2 = button(second, "btnOK2", QStringLiteral("确定(F6)"));
    auto *exit2 = button(second, "btnExit2", QStringLiteral("退出(Esc)"));
    auto *b2 = new QHBoxLayout;
    b2->addStretch();
    b2->addWidget(ok2);
    b2->addWidget(exit2);
    auto *l2 = new QVBoxLayout(second);
    l2->addWidget(group2);
    l2->addWidget(tips);
    l2->addStretch();
    l2->addLayout(b2);

    m_pages->addWidget(first);
    m_pages->addWidget(second);
    connect(ok1, &QPushButton::clicked, this, &TF_Sjql::btnOK1Click);
    connect(ok2, &QPushButton::clicked, this, &TF_Sjql::btnOK2Click);
    connect(exit1, &QPushButton::clicked, this, &QDialog::reject);
    connect(exit2, &QPushButton::clicked, this, &QDialog::reject);
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this, [this] {
        if (m_pages->currentIndex() == 0)
            btnOK1Click();
    });
    connect(new QShortcut(QKeySequence(Qt::Key_F6), this), &QShortcut::activated, this, [this] {
        if (m_pages->currentIndex() == 1)
            btnOK2Click();
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    resize(480, 280);
}

void TF_Sjql::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Sjql::FormActivate()
{
    m_pages->setCurrentIndex(0);
    m_sele12->setChecked(true);
    m_sele21->setChecked(true);
}

void TF_Sjql::btnOK1Click()
{
    if (m_sele11->isChecked()) {
        m_pages->setCurrentIndex(1);
        return;
    }
    hide();
    if (m_openGuide)
        m_openGuide(parentWidget());
    reject();
}

void TF_Sjql::btnOK2Click()
{
    if (!askYesNo(QStringLiteral("是否要删除所有营业数据？"), this)) {
        reject();
        return;
    }
    const admin::Cleanup kind = m_sele23->isChecked() ? admin::Cleanup::Everything : admin::Cleanup::KeepBasics;
    admin::AdminOutcome r;
    {
        StepProgressDialog progress(QStringLiteral("正在备份并清理数据，请稍候……"), this);
        r = admin::cleanupBooks(kind, admin::safetyBackupPath(F_DataModule->settings().programFolder), progress.callback());
    }
    if (!r.ok()) {
        showMsg(r.error, this);
        return;
    }
    showMsg(QStringLiteral("备份成功！备份文件保存在") + r.backup, this);
    try {
        writeLog(QStringLiteral("数据清理"));
    } catch (const SqlError &) {
    }
    showMsg(QStringLiteral("删除完成！"), this);
    accept();
}

} // namespace jxc
