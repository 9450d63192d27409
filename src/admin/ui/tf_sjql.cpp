/*
 * Runs a two-page dialog for clearing the books. The first page either moves on to the second
 * page, or hides the dialog and hands its parent to the guide callback. The second page asks for
 * confirmation and then calls admin::cleanupBooks, with a backup path built from the program
 * folder and the session's set name. Every show resets both pages through FormActivate. The
 * outcome is reported in message boxes, and the dialog is accepted only after a cleanup that
 * succeeded.
 */
#include "admin/ui/tf_sjql.h"

#include "admin/ui/admin_widgets.h"
#include "admin/ui/step_progress.h"
#include "admin/year_end.h"
#include "common/services.h"
#include "common/session_context.h"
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

TF_Sjql::TF_Sjql(std::function<void(QWidget *)> openGuide, QWidget *parent)
    : QDialog(parent)
    , m_openGuide(std::move(openGuide))
    , m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("TF_Sjql"));
    setWindowTitle(QStringLiteral("软件数据清理(系统初始化)"));

    // Both panels: a choice of two, a note below, their own 确定 and 退出.
    const auto panel = [this](const char *name, QRadioButton *(&choice)[2], const char *const names[2],
                              const QString texts[2], const QString &note, const char *okName, const QString &okText,
                              const char *exitName, void (TF_Sjql::*ok)()) {
        auto *page = new QWidget;
        page->setObjectName(QLatin1String(name));
        auto *group = new QGroupBox(QStringLiteral("操作方式选择"), page);
        auto *g = new QVBoxLayout(group);
        for (int i = 0; i < 2; ++i) {
            // The array is written through the reference, so after the lambda returns the caller
            // reads the created buttons back from it.
            choice[i] = radio(group, names[i], texts[i]);
            g->addWidget(choice[i]);
        }
        auto *okButton = button(page, okName, okText);
        auto *exit = button(page, exitName, QStringLiteral("退出(Esc)"));
        // ok is a member pointer, so each panel's 确定 calls its own handler, while both 退出 buttons
        // just reject.
        connect(okButton, &QPushButton::clicked, this, ok);
        connect(exit, &QPushButton::clicked, this, &QDialog::reject);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(okButton);
        buttons->addWidget(exit);
        auto *l = new QVBoxLayout(page);
        l->addWidget(group);
        l->addWidget(new QLabel(note, page));
        l->addStretch();
        l->addLayout(buttons);
        m_pages->addWidget(page);
    };
    QRadioButton *firstChoice[2], *secondChoice[2];
    const char *const firstNames[2] = {"rSele11", "rSele12"};
    const QString firstTexts[2] = {QStringLiteral("我对软件很熟悉，直接进入数据清理界面，手动处理。"),
                                   QStringLiteral("我对软件不是特别了解，打开使用向导按步骤进行。")};
    panel("pnl1", firstChoice, firstNames, firstTexts,
          QStringLiteral("说明：\n该功能用于对软件现有数据库进行清理维护。用户可以\n根据自己的实际情况，选择上面不同的操作方式。"),
          "btnOK1", QStringLiteral("确定(F5)"), "btnExit1", &TF_Sjql::btnOK1Click);
    const char *const secondNames[2] = {"rSele21", "rSele23"};
    const QString secondTexts[2] = {QStringLiteral("保留基本信息"), QStringLiteral("删除所有数据(admin密码为空)")};
    panel("pnl2", secondChoice, secondNames, secondTexts,
          QStringLiteral("提示：\n1：系统初始化将删除所有营业数据；\n2：数据删除后将不可恢复；\n3：删除前系统会先备份数据库并校验备份文件。"),
          "btnOK2", QStringLiteral("确定(F6)"), "btnExit2", &TF_Sjql::btnOK2Click);
    // Only these four pointers outlive the constructor; the arrays that the lambda filled are
    // locals.
    m_sele11 = firstChoice[0];
    m_sele12 = firstChoice[1];
    m_sele21 = secondChoice[0];
    m_sele23 = secondChoice[1];

    // Both shortcuts belong to the whole dialog, so each one checks the page first: F5 on the
    // second page or F6 on the first page does nothing.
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
    // Each show starts on the first page with the guide choice and the keep-basics choice
    // preselected, whatever was picked last time.
    m_sele12->setChecked(true);
    m_sele21->setChecked(true);
}

void TF_Sjql::btnOK1Click()
{
    if (m_sele11->isChecked()) {
        m_pages->setCurrentIndex(1);
        return;
    }
    // The dialog is hidden while the guide runs and rejected once the callback returns, so the
    // guide route never counts as a cleanup.
    hide();
    if (m_openGuide)
        m_openGuide(parentWidget());
    reject();
}

void TF_Sjql::btnOK2Click()
{
    // Answering no closes the whole dialog instead of going back to the choices.
    if (!askYesNo(QStringLiteral("是否要删除所有营业数据？"), this)) {
        reject();
        return;
    }
    const admin::Cleanup kind = m_sele23->isChecked() ? admin::Cleanup::Everything : admin::Cleanup::KeepBasics;
    admin::AdminOutcome r;
    {
        // The progress dialog lives only in this block, so it is gone before any message box below
        // appears.
        StepProgressDialog progress(QStringLiteral("正在备份并清理数据，请稍候……"), this);
        r = admin::cleanupBooks(kind, admin::safetyBackupPath(F_DataModule->settings().programFolder, session().ztName), progress.callback());
    }
    if (!r.ok()) {
        showMsg(r.error, this);
        return;
    }
    // Here r.backup holds the file that the verified backup was written to, since the path passed
    // in is never empty.
    showMsg(QStringLiteral("备份成功！备份文件保存在") + r.backup, this);
    try {
        // A failure to log is ignored: the books are already cleared, and the dialog still reports
        // completion.
        writeLog(QStringLiteral("数据清理"));
    } catch (const SqlError &) {
    }
    showMsg(QStringLiteral("删除完成！"), this);
    accept();
}

} // namespace jxc
