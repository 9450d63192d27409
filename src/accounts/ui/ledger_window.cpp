/*
 * Shows one side's ledger on a stacked page with two grids. The detail grid is filled by a
 * BackgroundSearch, and the summary grid is read whole into m_summaryRows. The bar's search
 * request and both radio buttons all call search(), which picks the page from the checked radio
 * button. While the detail is still being read, search() only puts the detail button back.
 * printView makes the detail read every row before building the report, and exportView exports the
 * detail through the search and the summary through the grid exporter.
 */
#include "accounts/ui/ledger_window.h"

#include "accounts/ui/money_columns.h"
#include "accounts/ui/money_prints.h"
#include "accounts/ui/range_partner_bar.h"
#include "master/ui/modal_runner.h"
#include "ui/background_query.h"
#include "ui/background_search.h"
#include "ui/data_grid.h"
#include "ui/grid_exporter.h"
#include "ui/partner_picker.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace jxc {

LedgerWindow::LedgerWindow(const LedgerViewSpec &spec, QWidget *parent)
    : QDialog(parent)
    , m_views(spec)
    , m_rMxb(new QRadioButton(QStringLiteral("明细表"), this))
    , m_rHzb(new QRadioButton(QStringLiteral("汇总表"), this))
    , m_pages(new QStackedWidget(this))
    , m_detail(new DataGrid(m_pages))
    , m_summary(new DataGrid(m_pages))
{
    setObjectName(spec.windowName);
    setWindowTitle(spec.caption);
    // A partner type of "kh" selects the customer picker; any other type selects the supplier
    // picker.
    const bool customers = spec.partner.type == u"kh";
    m_bar = new RangePartnerBar(customers ? PartnerConfig::customer() : PartnerConfig::supplier(), spec.pickerFilter, this);
    m_rMxb->setObjectName(QStringLiteral("rMxb"));
    m_rHzb->setObjectName(QStringLiteral("rHzb"));
    // The detail view is the default, and activate() sets it again on each opening.
    m_rMxb->setChecked(true);

    const QString name = spec.nameField();
    m_detail->setObjectName(QStringLiteral("cxGridMxView"));
    using namespace moneycolumns;
    m_detail->setColumns({
        sized(GridColumn::text(QStringLiteral("k_ghskh"), spec.codeCaption), kCode),
        sized(GridColumn::text(name, spec.nameCaption), kName),
        sized(GridColumn::text(QStringLiteral("gl_djh"), QStringLiteral("单据号")), kNumber),
        sized(GridColumn::date(QStringLiteral("k_rq"), QStringLiteral("开单日期")), kDate),
        sized(GridColumn::text(QStringLiteral("k_fkfs"), spec.fkfsCaption), kText),
        sized(GridColumn::text(QStringLiteral("k_djtxt"), QStringLiteral("单据类型")), kText + 14),
        sized(GridColumn::amount(QStringLiteral("k_qcje"), spec.openingCaption, true), kAmount),
        sized(GridColumn::amount(QStringLiteral("k_yfje"), spec.owedCaption, true), kAmount),
        sized(GridColumn::amount(QStringLiteral("k_sfje"), spec.paidCaption, true), kAmount),
        // Running balances add up to nothing: no sum.
        sized(GridColumn::amount(QStringLiteral("k_ljje"), spec.closingCaption), kAmount),
        sized(GridColumn::text(QStringLiteral("k_note"), QStringLiteral("备注")), kNote - 90),
        GridColumn::hidden(QStringLiteral("id")),
    });
    m_summary->setObjectName(QStringLiteral("cxGridHzView"));
    m_summary->setColumns({
        sized(GridColumn::text(QStringLiteral("k_ghskh"), spec.codeCaption), kCode),
        sized(GridColumn::text(name, spec.nameCaption), kName),
        sized(GridColumn::amount(QStringLiteral("qcje"), spec.openingCaption, true), kAmount),
        sized(GridColumn::amount(QStringLiteral("yfje"), spec.owedSumCaption, true), kAmount),
        sized(GridColumn::amount(QStringLiteral("sfje"), spec.paidSumCaption, true), kAmount),
        sized(GridColumn::amount(QStringLiteral("wfje"), spec.closingCaption, true), kAmount),
    });
    m_pages->addWidget(m_detail);
    m_pages->addWidget(m_summary);
    // The background search is tied to the detail grid only; the summary never goes through it.
    m_search = new BackgroundSearch(m_detail, this);

    auto *top = new QHBoxLayout;
    top->addWidget(m_bar);
    top->addSpacing(12);
    top->addWidget(m_rMxb);
    top->addWidget(m_rHzb);
    top->addStretch();
    auto *print = button(this, "btnPrint", QStringLiteral("打印"));
    auto *exportButton = button(this, "btnExport", QStringLiteral("导出"));
    auto *exit = button(this, "btnExit", QStringLiteral("退出"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {print, exportButton, exit})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_bar->picker());
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    resize(1100, 600);

    connect(m_bar, &RangePartnerBar::searchRequested, this, &LedgerWindow::search);
    // Clicking either button searches again at once with the current range, which also switches
    // the page.
    for (QRadioButton *r : {m_rMxb, m_rHzb})
        connect(r, &QRadioButton::clicked, this, &LedgerWindow::search);
    connect(print, &QPushButton::clicked, this, &LedgerWindow::printView);
    connect(exportButton, &QPushButton::clicked, this, &LedgerWindow::exportView);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

bool LedgerWindow::showingSummary() const
{
    return m_rHzb->isChecked();
}

BackgroundQuery *LedgerWindow::detailQuery() const
{
    return m_search->query();
}

QueryProgress *LedgerWindow::progress() const
{
    return m_search->progress();
}

DataGrid *LedgerWindow::shownGrid() const
{
    return showingSummary() ? m_summary : m_detail;
}

void LedgerWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show made by the program resets the bar and the view; a spontaneous show keeps what
    // the user had.
    if (!event->spontaneous())
        activate();
}

void LedgerWindow::activate()
{
    m_bar->reset();
    m_rMxb->setChecked(true);
    search();
}

void LedgerWindow::search()
{
    // The detail still being read: it stays the view shown until it is in or stopped.
    if (m_search->isBusy())
        return m_rMxb->setChecked(true);
    DataGrid *grid = shownGrid();
    m_pages->setCurrentWidget(grid);
    if (showingSummary()) {
        m_summaryRows = m_views.summary(m_bar->from(), m_bar->to(), m_bar->searchCode());
        grid->setRecordset(&m_summaryRows);
        grid->refresh();
    } else {
        const BoundSql b = m_views.detailSql(m_bar->from(), m_bar->to(), m_bar->searchCode());
        // The three columns whose footer sums the query supplies; k_ljje is left out, as in the
        // grid's columns.
        m_search->run(b.sql, b.params, {QStringLiteral("k_qcje"), QStringLiteral("k_yfje"), QStringLiteral("k_sfje")});
    }
    // The first row is selected only if the shown grid has rows at this point.
    if (!grid->isEmpty())
        grid->selectViewRow(0);
}

void LedgerWindow::printView()
{
    if (!showingSummary())
        m_search->query()->readAll(); // every row, not those read so far
    // The report is built from whichever grid is shown, with the bar's range.
    if (std::optional<Report> report = ledgerReport(spec(), showingSummary(), *shownGrid(), m_bar->from(), m_bar->to()))
        report->preview(this);
}

void LedgerWindow::exportView()
{
    // The summary is exported from its grid. The detail is exported by the search under an .xlsx
    // file name built from the detail title.
    if (showingSummary())
        GridExporter::exportGrid(shownGrid(), this, spec().summaryTitle);
    else
        m_search->exportRows(spec().detailTitle + QStringLiteral(".xlsx"));
}

void LedgerWindow::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (m_bar->handleKey(key))
        return;
    // Return and Enter are swallowed so QDialog's default-button handling never fires.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event); // Esc closes
}

} // namespace jxc
