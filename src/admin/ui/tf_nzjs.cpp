/*
 * A year-end settlement dialog: a spin box picks the year, a label shows its January-to-December
 * span, and a grid lists earlier settlements from jxc_nj, newest id first. Each showing resets the
 * year to the current one and reloads the grid. btnOKClick first asks settleRefusal whether the
 * year may be settled, confirms with the user, then runs settleYear under a progress dialog with a
 * safety backup path and today's date, reloads the grid and reports either the error or the
 * backup's path. btnExportClick writes the grid out through GridExporter.
 */
#include "admin/ui/tf_nzjs.h"

#include "admin/ui/step_progress.h"
#include "admin/year_end.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "db/sql_error.h"
#include "master/ui/modal_runner.h"
#include "ui/data_grid.h"
#include "ui/grid_exporter.h"
#include "ui/message_service.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

namespace jxc {

TF_Nzjs::TF_Nzjs(QWidget *parent)
    : QDialog(parent)
    , m_year(new QSpinBox(this))
    , m_period(new QLabel(this))
    , m_grid(new DataGrid(this))
{
    setObjectName(QStringLiteral("TF_Nzjs"));
    setWindowTitle(QStringLiteral("年终结算"));
    m_year->setObjectName(QStringLiteral("tyear"));
    // With the default maximum below 2000, raising the minimum also pulls the maximum up to 2000
    // until FormActivate sets the real limit.
    m_year->setMinimum(2000);
    m_period->setObjectName(QStringLiteral("ldate"));
    // Keeps the period label in step with every change of the year.
    connect(m_year, &QSpinBox::valueChanged, this, &TF_Nzjs::showPeriod);
    m_grid->setObjectName(QStringLiteral("grid"));
    // The column keys are field names of jxc_nj, the table reload selects from.
    m_grid->setColumns({GridColumn::text(QStringLiteral("nj_jsrq"), QStringLiteral("结算日期")),
                        GridColumn::text(QStringLiteral("nj_year"), QStringLiteral("结算年度")),
                        GridColumn::number(QStringLiteral("nj_cgds"), QStringLiteral("采购单数")),
                        GridColumn::number(QStringLiteral("nj_cgthds"), QStringLiteral("采购退货单数")),
                        GridColumn::quantity(QStringLiteral("nj_cgsl"), QStringLiteral("采购数量")),
                        GridColumn::amount(QStringLiteral("nj_cgje"), QStringLiteral("采购金额")),
                        GridColumn::number(QStringLiteral("nj_xsds"), QStringLiteral("销售单数")),
                        GridColumn::number(QStringLiteral("nj_xsthds"), QStringLiteral("销售退货单数")),
                        GridColumn::quantity(QStringLiteral("nj_xssl"), QStringLiteral("销售数量")),
                        GridColumn::amount(QStringLiteral("nj_xsje"), QStringLiteral("销售金额")),
                        GridColumn::number(QStringLiteral("nj_scds"), QStringLiteral("生产单数")),
                        GridColumn::number(QStringLiteral("nj_stds"), QStringLiteral("返工单数")),
                        GridColumn::quantity(QStringLiteral("nj_scsl"), QStringLiteral("生产数量")),
                        GridColumn::amount(QStringLiteral("nj_scje"), QStringLiteral("生产金额")),
                        GridColumn::number(QStringLiteral("nj_lyds"), QStringLiteral("领用单数")),
                        GridColumn::number(QStringLiteral("nj_ltds"), QStringLiteral("退回单数")),
                        GridColumn::quantity(QStringLiteral("nj_lysl"), QStringLiteral("领用数量")),
                        GridColumn::amount(QStringLiteral("nj_lyje"), QStringLiteral("领用金额"))});

    auto *note = new QLabel(QStringLiteral("年终结算前一定要备份数据库。结算年份及之前的数据将被删除。\n"
                                           "结算前系统会先备份数据库并校验备份文件；结算年份及之前还有未审核的单据时不能结算。"),
                            this);
    note->setWordWrap(true);
    auto *hint = new QLabel(QStringLiteral("提示：结算时需要较长时间，请耐心等待。"), this);
    auto *ok = button(this, "btnOK", QStringLiteral("确定(F5)"));
    auto *exportButton = button(this, "btnExport", QStringLiteral("导出(F3)"));
    auto *exit = button(this, "btnExit", QStringLiteral("退出(Esc)"));
    connect(ok, &QPushButton::clicked, this, &TF_Nzjs::btnOKClick);
    connect(exportButton, &QPushButton::clicked, this, &TF_Nzjs::btnExportClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // F5 and F3 run the same handlers as the OK and Export buttons.
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this, &TF_Nzjs::btnOKClick);
    connect(new QShortcut(QKeySequence(Qt::Key_F3), this), &QShortcut::activated, this, &TF_Nzjs::btnExportClick);

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("结算年份："), this));
    row->addWidget(m_year);
    row->addSpacing(24);
    row->addWidget(new QLabel(QStringLiteral("结算时间："), this));
    row->addWidget(m_period);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(exportButton);
    row->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(hint);
    layout->addLayout(row);
    layout->addWidget(m_grid, 1);
    resize(1000, 520);
}

void TF_Nzjs::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Nzjs::FormActivate()
{
    // The maximum is set before the value; in the other order setValue would be clamped to the old
    // maximum of 2000.
    const int now = QDate::currentDate().year();
    m_year->setMaximum(now);
    m_year->setValue(now);
    // Called directly because setValue emits no valueChanged when the year is already current, as
    // on a second showing.
    showPeriod();
    reload();
}

void TF_Nzjs::showPeriod()
{
    const QString y = QString::number(m_year->value());
    // A year Y shows as "Y-01-01至Y-12-31".
    m_period->setText(y + QStringLiteral("-01-01至") + y + QStringLiteral("-12-31"));
}

void TF_Nzjs::reload()
{
    try {
        // Reopens the data module's shared query "Q_Nzjs" and hands the grid a pointer to it, so
        // each call redisplays the current table.
        Query &q = F_DataModule->query(QStringLiteral("Q_Nzjs"));
        openQuery(q, QStringLiteral("select * from jxc_nj order by id desc  "));
        m_grid->setQuery(&q);
        m_grid->refresh();
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
    }
}

void TF_Nzjs::btnOKClick()
{
    const QString y = QString::number(m_year->value());
    try {
        // A non-empty text means the year may not be settled and is shown as the reason; an empty
        // one lets settlement go on.
        if (const QString refusal = admin::settleRefusal(m_year->value()); !refusal.isEmpty()) {
            showMsg(refusal, this);
            return;
        }
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
        return;
    }
    if (!askYesNo(QStringLiteral("您确定要进行年终结算吗！"), this))
        return;
    admin::AdminOutcome r;
    {
        StepProgressDialog progress(QStringLiteral("正在结算") + y + QStringLiteral("年，请稍候……"), this);
        // The settlement is stamped with today's date in yyyy-MM-dd form, not with a date in the
        // settled year.
        r = admin::settleYear(m_year->value(), admin::safetyBackupPath(F_DataModule->settings().programFolder, session().ztName),
                              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), progress.callback());
    }
    // The grid is reloaded before the outcome is checked, so it shows the table as it stands even
    // after a failure.
    reload();
    if (!r.ok()) {
        showMsg(r.error, this);
        return;
    }
    showMsg(QStringLiteral("结算完成！\r\n结算前的数据已备份到：") + r.backup, this);
}

void TF_Nzjs::btnExportClick()
{
    GridExporter::exportGrid(m_grid, this, QStringLiteral("年终结算"));
}

} // namespace jxc
