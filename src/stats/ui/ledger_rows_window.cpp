/*
 * A dialog, one per stats::LedgerRows configuration, listing ledger rows filtered by date range,
 * partner or department, goods class, goods key and kind. activate runs on each program-initiated
 * show: it clears the filters to this month and queries. search copies the widgets into m_shown,
 * clears the kind and calls run. run builds the statement and hands it to BackgroundSearch, which
 * fills the grid and its sums. setKind changes only m_shown.kind and runs again. print reads every
 * row, with a separate query without the kind when one is set, and hands them to a list report.
 */
#include "stats/ui/ledger_rows_window.h"

#include "db/datamodule.h"
#include "db/sql_error.h"
#include "docflow/ui/doc_columns.h"
#include "stats/ui/ledger_rows_windows.h"
#include "ui/background_query.h"
#include "ui/background_search.h"
#include "ui/data_grid.h"
#include "ui/date_range_edit.h"
#include "ui/goods_class_panel.h"
#include "ui/goods_class_tree.h"
#include "ui/grid_exporter.h"
#include "ui/list_layout.h"
#include "ui/message_service.h"
#include "ui/partner_picker.h"
#include "ui/query_progress.h"
#include "ui/record_table_model.h"
#include "ui/report.h"
#include "ui/report_files.h"
#include "ui/typed_char_filter.h"
#include "ui/voucher_design.h"
#include "ui/query_kit.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace jxc {

using namespace stats;

namespace {

// Date, amount and quantity columns map to matching grid columns, with the sum flag on the last
// two; Text, and any other format, falls through to a text column.
GridColumn gridColumn(const RowsColumn &c)
{
    switch (c.format) {
    case ColumnFormat::Date:
        return GridColumn::date(c.field, c.caption);
    case ColumnFormat::Amount:
        return GridColumn::amount(c.field, c.caption, c.sum);
    case ColumnFormat::Quantity:
        return GridColumn::quantity(c.field, c.caption, c.sum);
    case ColumnFormat::Text:
        break;
    }
    GridColumn g = GridColumn::text(c.field, c.caption);
    if (c.field == QLatin1String("gl_djh"))
        g.width = doccols::docNumber("gl_djh", "").width;
    return g;
}

// The picker of the partners a window lists: enabled suppliers or customers, and the
// departments where the window takes them. A department is chosen under "d" + its code, but
// shown as the user knows it: its own code, named a department.
PartnerConfig pickerConfig(const LedgerRowsConfig &c)
{
    // The customers flag chooses the prefix, the table and the noun for every column name below.
    PartnerConfig p = c.customers ? PartnerConfig::customer() : PartnerConfig::supplier();
    const QString pre = c.customers ? QStringLiteral("kh") : QStringLiteral("ghs");
    const QString table = c.customers ? QStringLiteral("jxc_khxx") : QStringLiteral("jxc_ghsxx");
    // The sn is selected twice, the copy as the code column, and p.noun fills the kind column;
    // only rows with forbid 0 are listed.
    p.sql = QStringLiteral("select %1_sn,%1_sn as %1_code,'%3' as %1_kind,%1_name,%1_tele,%1_address,%1_lxr,%1_jm "
                           "from %2 where %1_forbid=0")
                .arg(pre, table, p.noun);
    if (c.departments)
        p.sql += QStringLiteral(" union select 'd'+de_sn as %1_sn,de_sn as %1_code,'部门' as %1_kind,de_name as %1_name,"
                                "'' as %1_tele,'' as %1_address,'' as %1_lxr,'' as %1_jm from jxc_dept")
                     .arg(pre);
    p.sql += QStringLiteral(" order by %1_sn").arg(pre);
    const QString code = pre + QStringLiteral("_code");
    // Typed text is matched against name, jm and code.
    p.filterFields = {pre + QStringLiteral("_name"), pre + QStringLiteral("_jm"), code};
    // Amount columns are dropped from the picker.
    p.pickerColumns.removeIf([](const GridColumn &g) { return g.kind == ColumnKind::Amount; });
    for (GridColumn &g : p.pickerColumns)
        if (g.field == pre + QStringLiteral("_sn"))
            g.field = code;
    if (c.departments)
        p.pickerColumns.insert(2, GridColumn::text(pre + QStringLiteral("_kind"), QStringLiteral("类别")));
    return p;
}

} // namespace

LedgerRowsWindow::LedgerRowsWindow(LedgerRows id, QWidget *parent)
    : QDialog(parent)
    , m_cfg(ledgerRowsConfig(id))
{
    setObjectName(m_cfg.window);
    setWindowTitle(m_cfg.caption);
    resize(1200, 680);
    auto *lay = new QVBoxLayout(this);

    // filter bar
    auto *bar = new QHBoxLayout;
    m_range = new DateRangeEdit(this);
    m_partnerBox = new QLineEdit(this);
    m_partnerBox->setObjectName(QStringLiteral("tGhsName"));
    m_partnerBox->setMinimumWidth(130);
    auto *pickPartner = new QToolButton(this);
    pickPartner->setObjectName(QStringLiteral("btnGhsSele"));
    pickPartner->setText(QStringLiteral("…"));
    m_class = new QLineEdit(this);
    m_class->setObjectName(QStringLiteral("tsplb"));
    m_class->setReadOnly(true);
    m_class->setMinimumWidth(100);
    auto *pickClass = new QToolButton(this);
    pickClass->setObjectName(QStringLiteral("btnClass"));
    pickClass->setText(QStringLiteral("…"));
    m_key = new QLineEdit(this);
    m_key->setObjectName(QStringLiteral("tKey"));
    m_key->setMinimumWidth(120);
    TypedCharFilter::install(m_key);
    auto *find = kitButton("btnSearch2", QStringLiteral("查询(F2)"), this);
    bar->addWidget(m_range);
    bar->addSpacing(8);
    bar->addWidget(new QLabel(m_cfg.partnerCaption, this));
    bar->addWidget(m_partnerBox, 2);
    bar->addWidget(pickPartner);
    bar->addSpacing(8);
    bar->addWidget(new QLabel(QStringLiteral("商品类别："), this));
    bar->addWidget(m_class, 1);
    bar->addWidget(pickClass);
    bar->addSpacing(8);
    bar->addWidget(new QLabel(QStringLiteral("商品名称或编码："), this));
    bar->addWidget(m_key, 2);
    bar->addWidget(find);
    lay->addLayout(bar);

    // the partner picker and the class panel open under the bar
    m_picker = new PartnerPicker(pickerConfig(m_cfg), this);
    m_picker->setObjectName(m_cfg.customers ? QStringLiteral("RzPanelKh") : QStringLiteral("RzPanel_Ghs"));
    // Only choosing a partner is offered; the all and current buttons stay hidden.
    m_picker->allButton()->hide();
    m_picker->currentButton()->hide();
    m_picker->setMaximumHeight(240);
    m_picker->hide();
    m_picker->attachTo(m_partnerBox);
    lay->addWidget(m_picker);

    m_classPanel = new GoodsClassPanel(this);
    m_classPanel->setObjectName(QStringLiteral("RzPanel_GClass"));
    m_classPanel->setMaximumHeight(260);
    m_classPanel->hide();
    lay->addWidget(m_classPanel);

    // the rows
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1View"));
    GridColumns columns;
    for (const RowsColumn &c : m_cfg.columns)
        columns << gridColumn(c);
    m_grid->setColumns(columns);
    // Footer: a caption under the document number and the row count under the second configured
    // column; value(1) gives a default, empty-field column when there are fewer than two.
    m_grid->setFooterText(QStringLiteral("gl_djh"), QStringLiteral("记录数："));
    m_grid->setFooterCountField(m_cfg.columns.value(1).field);
    lay->addWidget(m_grid, 1);
    // Runs every query of this window in the background and feeds the grid.
    m_search = new BackgroundSearch(m_grid, this);

    // buttons
    auto *bottom = new QHBoxLayout;
    auto *view = kitButton("btn_ChaKan", QStringLiteral("查看单据"), this);
    m_filter = new QToolButton(this);
    m_filter->setObjectName(QStringLiteral("btn_GuoLv"));
    m_filter->setText(QStringLiteral("数据过滤"));
    m_filter->setPopupMode(QToolButton::InstantPopup);
    // Keeps the menu button as tall as the push buttons beside it.
    m_filter->setMinimumHeight(view->sizeHint().height());
    auto *menu = new QMenu(m_filter);
    // The kind kept is ticked in the menu.
    m_kinds = new QActionGroup(menu);
    for (const KindFilter &k : m_cfg.kinds) {
        // Each action captures its own flag by value, so later changes to m_cfg.kinds cannot
        // affect it.
        QAction *a = menu->addAction(k.caption, this, [this, flag = k.flag] { setKind(flag); });
        a->setCheckable(true);
        a->setData(k.flag);
        m_kinds->addAction(a);
    }
    m_filter->setMenu(menu);
    auto *prin = kitButton("btn_Prin", QStringLiteral("打印"), this);
    auto *exp = kitButton("btn_Export", QStringLiteral("导出"), this);
    auto *exit = kitButton("btn_Exit", QStringLiteral("退出"), this);
    bottom->addStretch();
    bottom->addWidget(view);
    bottom->addWidget(m_filter);
    bottom->addWidget(prin);
    bottom->addWidget(exp);
    bottom->addWidget(exit);
    lay->addLayout(bottom);

    connect(m_range, &DateRangeEdit::presetChosen, this, &LedgerRowsWindow::search);
    connect(find, &QPushButton::clicked, this, &LedgerRowsWindow::search);
    // A box typed over names no partner until one is chosen from the picker again.
    connect(m_partnerBox, &QLineEdit::textEdited, this, [this] { m_partnerSn.clear(); });
    connect(pickPartner, &QToolButton::clicked, this, [this] {
        // The empty filter lists every partner when the picker opens from the button.
        m_picker->setTarget(m_partnerBox);
        m_picker->showChooser();
        m_picker->filterBy(QString());
    });
    connect(m_picker, &PartnerPicker::chosen, this, &LedgerRowsWindow::choosePartner);
    // Enter takes the partner the open picker shows, else queries.
    connect(m_partnerBox, &QLineEdit::returnPressed, this, [this] {
        if (m_picker->isVisible())
            m_picker->accept();
        else
            search();
    });
    connect(m_key, &QLineEdit::returnPressed, this, &LedgerRowsWindow::search);
    // The panel only opens here; its chosen signal runs chooseClass.
    connect(pickClass, &QToolButton::clicked, m_classPanel, &QWidget::show);
    connect(m_classPanel, &GoodsClassPanel::chosen, this, &LedgerRowsWindow::chooseClass);
    // A double-click and the 查看单据 button open the same document.
    connect(m_grid, &DataGrid::rowDoubleClicked, this, &LedgerRowsWindow::viewDocument);
    connect(view, &QPushButton::clicked, this, &LedgerRowsWindow::viewDocument);
    connect(prin, &QPushButton::clicked, this, &LedgerRowsWindow::print);
    connect(exp, &QPushButton::clicked, this, &LedgerRowsWindow::exportGrid);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void LedgerRowsWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        activate();
}

void LedgerRowsWindow::activate()
{
    // Every filter returns to this month with no partner, class or key chosen; the panels close.
    m_range->setThisMonth();
    m_partnerBox->clear();
    m_partnerSn.clear();
    m_picker->hideChooser();
    m_class->clear();
    m_classSn.clear();
    m_classPanel->hide();
    try {
        // A failed class reload is reported, but the query still runs.
        m_classPanel->reload();
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
    }
    search();
}

GoodsClassTree *LedgerRowsWindow::classTree() const
{
    return m_classPanel->tree();
}

BackgroundQuery *LedgerRowsWindow::backgroundQuery() const
{
    return m_search->query();
}

QueryProgress *LedgerRowsWindow::progress() const
{
    return m_search->progress();
}

void LedgerRowsWindow::search()
{
    // While a query runs, 查询 is ignored and nothing changes.
    if (m_search->isBusy())
        return;
    m_picker->hideChooser();
    // An empty partner box drops the chosen partner, even one set from the picker.
    if (m_partnerBox->text().trimmed().isEmpty())
        m_partnerSn.clear();
    // A refused range leaves the last result as it is, its kind with it.
    if (!m_range->checkOrder())
        return;
    // A new query shows every kind again.
    m_kind.clear();
    tickKind();
    // m_shown is the filter last sent, with no kind; setKind and print start from it.
    m_shown = {m_range->fromText(), m_range->toText(), m_partnerSn, m_classSn, m_key->text().trimmed(), QString()};
    run();
}

void LedgerRowsWindow::setKind(const QString &flag)
{
    // While busy, the kind stays as it was, and tickKind still runs so the tick the user just
    // clicked goes back to the kind in force.
    if (!m_search->isBusy()) {
        // The kind is kept by the engine: the rows of the last query's filter again.
        m_kind = flag;
        m_shown.kind = flag;
        run();
    }
    tickKind();
}

void LedgerRowsWindow::tickKind()
{
    // A ticked action is one whose flag equals m_kind; with m_kind "" only an action whose flag is
    // "" is ticked.
    for (QAction *a : m_kinds->actions())
        a->setChecked(a->data().toString() == m_kind);
}

void LedgerRowsWindow::run()
{
    // Fields of the summed columns go to the search, which sums them over every row for the
    // footer.
    QStringList sums;
    for (const RowsColumn &c : m_cfg.columns)
        if (c.sum)
            sums << c.field;
    try {
        // A statement that cannot be built is reported, and no query starts; the grid keeps its
        // last rows.
        const RowsStatement st = ledgerRowsListStatement(m_cfg.id, m_shown);
        m_search->run(st.sql, st.params, sums);
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
    }
}

void LedgerRowsWindow::choosePartner(const QString &code, const QString &name)
{
    // setText does not emit textEdited, so the code set here is not cleared by the handler in the
    // constructor.
    m_partnerSn = code;
    m_partnerBox->setText(name);
    search();
}

void LedgerRowsWindow::chooseClass(const QString &classSn, const QString &className)
{
    // The root stands for every class and leaves the box empty.
    m_classSn = classSn;
    // An empty classSn is the root.
    m_class->setText(classSn.isEmpty() ? QString() : className);
    search();
}

void LedgerRowsWindow::viewDocument()
{
    // An empty grid gives no number, and nothing opens.
    const QString number = m_grid->isEmpty() ? QString() : m_grid->currentText(QStringLiteral("gl_djh"));
    // Only the kinds this window lists.
    if (!number.isEmpty() && m_cfg.allFlags.contains(number.left(2).toLower()))
        previewLedgerDocument(number, this);
}

void LedgerRowsWindow::print()
{
    // Every row of the query, whatever 数据过滤 keeps on the screen: with a kind chosen the
    // statement without it is read beside the window.
    std::unique_ptr<BackgroundQuery> whole;
    BackgroundQuery *source = m_search->query();
    if (!m_kind.isEmpty()) {
        RowsFilter all = m_shown;
        all.kind.clear();
        whole = std::make_unique<BackgroundQuery>();
        try {
            const RowsStatement st = ledgerRowsListStatement(m_cfg.id, all);
            // No sum fields are needed for printing; it reads in the same step as the grid's
            // model.
            whole->start(st.sql, st.params, {}, m_grid->model()->fetchStep());
        } catch (const SqlError &e) {
            return showMsg(e.fullText(), this);
        }
        source = whole.get();
    }
    // Blocks until every row of the chosen query is read.
    source->readAll();
    if (source->outcome() == BackgroundQuery::Outcome::Failed)
        return showMsg(source->error(), this);
    const Recordset *rows = source->rows();
    // Without rows nothing is printed and no message is shown.
    if (!rows)
        return;
    ListLayoutSpec spec = ListLayoutSpec::ranged(m_cfg.listName, m_cfg.caption);
    // The shipped-goods window prints under the caption it was opened with.
    if (m_cfg.id == LedgerRows::Fhdzd) {
        // The title is a variable, filled from the window title below.
        spec.title = QStringLiteral("[title]");
        spec.variables << QStringLiteral("title");
    }
    for (const RowsColumn &c : m_cfg.printColumns) {
        const QString format = c.format == ColumnFormat::Amount     ? QStringLiteral("amount")
                             : c.format == ColumnFormat::Quantity ? QStringLiteral("quantity")
                                                                   : QString();
        // The document-number column gets width 30; other columns get 0.
        spec.columns.push_back({c.caption, c.field, c.field == QLatin1String("gl_djh") ? 30.0 : 0.0, format, c.sum});
    }
    // More than eight columns print landscape, e.g. nine columns.
    spec.landscape = spec.columns.size() > 8;
    Report r = ReportFiles::list(spec);
    r.setTextVariable(QStringLiteral("date1"), m_range->fromText());
    r.setTextVariable(QStringLiteral("date2"), m_range->toText());
    if (m_cfg.id == LedgerRows::Fhdzd)
        r.setTextVariable(QStringLiteral("title"), windowTitle());
    r.setDataset(kVoucherDataset, rows);
    r.preview(this);
}

void LedgerRowsWindow::exportGrid()
{
    m_search->exportRows(windowTitle() + QStringLiteral(".xlsx"));
}

void LedgerRowsWindow::keyPressEvent(QKeyEvent *event)
{
    // An open picker takes the keys it handles first, such as moving through its rows.
    if (m_picker->isVisible() && m_picker->handleKey(event->key()))
        return;
    // Escape closes an open class panel instead of reaching QDialog, where it would close the
    // window.
    if (event->key() == Qt::Key_Escape && m_classPanel->isVisible())
        return m_classPanel->hide();
    if (takeQueryKey(event, [this] { search(); }))
        return;
    QDialog::keyPressEvent(event);
}

} // namespace jxc
