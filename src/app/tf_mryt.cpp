/*
 * Runs the tip-of-the-day dialog over the jxc_mryt table. Each time the dialog is shown,
 * formActivate picks a tip and showTip makes it the current one, clears every row's mr_state to
 * '0', then marks that row '1' with today's date. The previous and next buttons move through the
 * tips by id and wrap around at either end. Exit, Esc and closing all go through btnExitClick,
 * which writes the check box to jxc_xtcs.cs_mryt before the dialog closes.
 */
#include "app/tf_mryt.h"

#include "app/date_format.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "db/sql_error.h"
#include "ui/message_service.h"

#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

TF_Mryt::TF_Mryt(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Mryt"));
    setWindowTitle(QStringLiteral("每日一贴"));
    setModal(true);

    auto *group = new QGroupBox(QStringLiteral("操作提示"), this);
    m_lMsg = new QLabel(group);
    m_lMsg->setObjectName(QStringLiteral("lMsg"));
    m_lMsg->setWordWrap(true);
    m_lMsg->setFixedWidth(290);
    m_lMsg->setMinimumHeight(110);
    m_lMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *gl = new QVBoxLayout(group);
    gl->addWidget(m_lMsg);

    m_chkDisp = new QCheckBox(QStringLiteral("启动时显示"), this);
    m_chkDisp->setObjectName(QStringLiteral("chkDisp"));
    m_btnPrior = new QPushButton(QStringLiteral("上一贴"), this);
    m_btnPrior->setObjectName(QStringLiteral("btnPrior"));
    m_btnNext = new QPushButton(QStringLiteral("下一贴"), this);
    m_btnNext->setObjectName(QStringLiteral("btnNext"));
    m_btnExit = new QPushButton(QStringLiteral("退出"), this);
    m_btnExit->setObjectName(QStringLiteral("btnExit"));
    for (QPushButton *b : {m_btnPrior, m_btnNext, m_btnExit})
        b->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_chkDisp);
    buttons->addStretch();
    buttons->addWidget(m_btnPrior);
    buttons->addWidget(m_btnNext);
    buttons->addWidget(m_btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    connect(m_btnPrior, &QPushButton::clicked, this, [this] { step(false); });
    connect(m_btnNext, &QPushButton::clicked, this, [this] { step(true); });
    connect(m_btnExit, &QPushButton::clicked, this, &TF_Mryt::btnExitClick);
}

void TF_Mryt::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Cleared on every showing, so the exit guard from the last time the dialog closed does not
    // block the next exit.
    m_exiting = false;
    try {
        formActivate();
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
    }
}

void TF_Mryt::formActivate()
{
    // With "0" as the current id, a step taken before any tip is shown goes from id 0: forward
    // finds the lowest id above 0.
    m_currentId = QStringLiteral("0");
    m_chkDisp->setChecked(SessionContext::isOn(session().cs_mryt));
    m_lMsg->clear();
    const QString today = dateText(QDate::currentDate());

    // At most two rows, ordered by mr_state and then id. Only the first and second rows are ever
    // candidates.
    Recordset &rs = openSelect(QStringLiteral("select top 2 * from jxc_mryt order by mr_state,id"));
    QString id, text;
    bool found = false;
    const int rows = rs.recordCount();
    if (rows > 0) {
        rs.first();
        const QString rq = rs.text(QStringLiteral("mr_rq"));
        // The first row is used if its date is empty or today. Otherwise the second row is used,
        // if there is one. For example, with rows dated yesterday and empty, the second row is
        // shown.
        if (rq.isEmpty() || rq == today) {
            id = rs.text(QStringLiteral("id"));
            text = rs.text(QStringLiteral("mr_ts"));
            found = true;
        } else if (rows > 1) {
            rs.next();
            id = rs.text(QStringLiteral("id"));
            text = rs.text(QStringLiteral("mr_ts"));
            found = true;
        }
    }
    // All the needed values have been read out of the recordset before it is closed. The fallback
    // below and showTip run their own statements after this.
    F_DataModule->QuerySelect.close();
    // This only applies when the single row carries another date. The lowest id is shown instead.
    // An empty table shows nothing and leaves the label blank.
    if (!found && rows > 0) {
        text = getSqlValue(QStringLiteral("select top 1 mr_ts from jxc_mryt order by id"));
        id = getSqlValue(QStringLiteral("select top 1 id from jxc_mryt order by id"));
        found = !id.isEmpty();
    }
    if (found)
        showTip(id, text);
}

// The shown tip becomes current and is marked as shown today.
void TF_Mryt::showTip(const QString &id, const QString &text)
{
    m_currentId = id;
    m_lMsg->setText(text);
    // Every row is cleared first and then one row is marked. In the opposite order the clear would
    // wipe out the new mark.
    execSql(QStringLiteral("update jxc_mryt set mr_state='0'"));
    execSql(QStringLiteral("update jxc_mryt set mr_state='1',mr_rq=? where id=?"),
            {dateText(QDate::currentDate()), id.toLongLong()});
}

void TF_Mryt::step(bool forward)
{
    try {
        const qlonglong current = m_currentId.toLongLong();
        Recordset *rs = &openSelect(forward ? QStringLiteral("select top 1 * from jxc_mryt where id>? order by id")
                                            : QStringLiteral("select top 1 * from jxc_mryt where id<? order by id desc"),
                                    {current});
        // No row lies beyond the current id, so the step wraps around. Forward past the highest id
        // goes to the lowest, and back past the lowest goes to the highest.
        if (rs->recordCount() == 0)
            rs = &openSelect(forward ? QStringLiteral("select top 1 * from jxc_mryt order by id")
                                     : QStringLiteral("select top 1 * from jxc_mryt order by id desc"));
        // The table is empty: the current tip and the label stay as they were.
        if (rs->recordCount() == 0) {
            F_DataModule->QuerySelect.close();
            return;
        }
        rs->first();
        const QString id = rs->text(QStringLiteral("id"));
        const QString text = rs->text(QStringLiteral("mr_ts"));
        // Closed before showTip runs its updates.
        F_DataModule->QuerySelect.close();
        showTip(id, text);
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
    }
}

void TF_Mryt::btnExitClick()
{
    // A second call arriving before the dialog has closed does nothing, so the setting is written
    // only once per closing.
    if (m_exiting)
        return;
    m_exiting = true;
    try {
        // The statement has no where clause, so it sets cs_mryt on every row of jxc_xtcs.
        execSql(QStringLiteral("update jxc_xtcs set cs_mryt=") + (m_chkDisp->isChecked() ? u'1' : u'0'));
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
    }
    // The dialog closes even when saving the setting failed. QDialog::reject is named directly so
    // it does not call back into the override.
    QDialog::reject();
}

void TF_Mryt::reject()
{
    // Esc and the window's close button take the same path as the exit button.
    btnExitClick();
}

} // namespace jxc
