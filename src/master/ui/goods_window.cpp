/*
 * Shows a class tree beside a grid of goods, and the grid's rows come from a query limited to the
 * class in m_classId. The quick-search text in m_search is applied to those rows as a filter.
 * Together with the disabled-goods checkbox, these two members decide what reload() asks for and
 * shows, and reload keeps the current row by its goods number through locate(). Each edit action
 * runs a child dialog through runModal, then reloads the tree and the list and selects the same
 * goods again. Hiding the window marks it stale, so the next show reloads everything from the
 * root.
 */
#include "master/ui/goods_window.h"

#include "db/datamodule.h"
#include "master/goods_catalog.h"
#include "master/goods_class.h"
#include "master/ui/class_tree.h"
#include "master/ui/goods_dialogs.h"
#include "master/ui/goods_import_window.h"
#include "master/ui/modal_runner.h"
#include "ui/data_grid.h"
#include "ui/grid_exporter.h"
#include "ui/list_layout.h"
#include "ui/message_service.h"
#include "ui/record_table_model.h"
#include "ui/report.h"
#include "ui/report_files.h"
#include "ui/typed_char_filter.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

namespace jxc {

namespace {

// The goods list restricted to a class and the classes below it.
BoundSql goodsOfClassSql(bool withDisabled, int classId)
{
    // The filter's condition goes just before the last " order by " so the ordering stays at the
    // end, or at the very end when there is none; the " and " prefix relies on listSql's statement
    // already having a where clause. For example, "... where x order by g_sn" becomes "... where x
    // and <condition> order by g_sn".
    QString sql = GoodsCatalog::listSql(withDisabled);
    const ClassFilter filter = goodsOfClassFilter(classId);
    // A filter that covers every class leaves the statement untouched and binds no parameters.
    if (filter.all)
        return {sql, {}};
    const QString order = QStringLiteral(" order by ");
    const int at = sql.lastIndexOf(order);
    sql.insert(at < 0 ? sql.size() : at, QStringLiteral(" and ") + filter.where(QStringLiteral("a.gc_sn")));
    return {sql, filter.params()};
}

} // namespace

GoodsWindow::GoodsWindow(QWidget *parent)
    : QDialog(parent)
    , m_tree(new ClassTree(this))
    , m_grid(new DataGrid(this))
    , m_key(new QLineEdit(this))
    , m_className(new QLineEdit(this))
    , m_withDisabled(new QCheckBox(QStringLiteral("显示禁用商品"), this))
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("TF_Spxxgl"));
    setWindowTitle(QStringLiteral("配件信息管理"));
    m_key->setObjectName(QStringLiteral("tkey"));
    m_key->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    // The filter is installed on the quick-search box only; the class-name box gets none.
    TypedCharFilter::install(m_key);
    m_className->setObjectName(QStringLiteral("tname"));
    m_withDisabled->setObjectName(QStringLiteral("chkDisabled"));
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setColumns({
        GridColumn::text(QStringLiteral("g_sn"), QStringLiteral("商品编号")),
        GridColumn::text(QStringLiteral("g_name"), QStringLiteral("商品名称")),
        GridColumn::text(QStringLiteral("hj_name"), QStringLiteral("所在货架")),
        GridColumn::text(QStringLiteral("gc_name"), QStringLiteral("商品类别")),
        GridColumn::text(QStringLiteral("dw_name"), QStringLiteral("单位")),
        GridColumn::text(QStringLiteral("gg_name"), QStringLiteral("产品规格")),
        GridColumn::text(QStringLiteral("color_name"), QStringLiteral("颜色")),
        GridColumn::number(QStringLiteral("g_zdkc"), QStringLiteral("最低库存")),
        GridColumn::quantity(QStringLiteral("g_kc"), QStringLiteral("当前库存"), true),
        GridColumn::check(QStringLiteral("g_jy"), QStringLiteral("禁用")),
        GridColumn::amount(QStringLiteral("g_jj"), QStringLiteral("预设进价")),
        GridColumn::amount(QStringLiteral("g_sj"), QStringLiteral("预设售价")),
        GridColumn::text(QStringLiteral("g_jm"), QStringLiteral("名称简码")),
        GridColumn::text(QStringLiteral("g_sccs"), QStringLiteral("产品产地")),
        GridColumn::text(QStringLiteral("g_bz"), QStringLiteral("备注")),
        GridColumn::text(QStringLiteral("g_sptm"), QStringLiteral("商品条码")),
        GridColumn::hidden(QStringLiteral("id")),
        GridColumn::hidden(QStringLiteral("gc_sn")),
        GridColumn::hidden(QStringLiteral("gc_cid")),
    });
    // These are the columns the quick-search text is matched against in the grid.
    m_grid->setFilterFields({QStringLiteral("g_jm"), QStringLiteral("g_name"), QStringLiteral("g_sn"), QStringLiteral("gg_name"),
                             QStringLiteral("g_sptm")});
    m_grid->setFooterText(QStringLiteral("g_sn"), QStringLiteral("商品合计:"));
    m_grid->setFooterCountField(QStringLiteral("g_name"));

    m_menu->addAction(QStringLiteral("修改(&S)"), this, &GoodsWindow::modifyGoods);
    m_menu->addAction(QStringLiteral("删除(&T)"), this, &GoodsWindow::deleteGoods);
    m_disable = m_menu->addAction(QStringLiteral("禁用(&U)"));
    m_disable->setCheckable(true);
    connect(m_disable, &QAction::triggered, this, &GoodsWindow::setCurrentDisabled);
    m_menu->addAction(QStringLiteral("修改简码(&V)"), this, &GoodsWindow::modifyShortCode);
    m_menu->addAction(QStringLiteral("显示该类别商品(&W)"), this, &GoodsWindow::showCurrentClass);
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("打印被选择商品的标价签(&X)"), this, &GoodsWindow::printCurrentTag);
    m_menu->addAction(QStringLiteral("打印所有商品的标价签(&Y)"), this, &GoodsWindow::printAllTags);
    m_menu->addAction(QStringLiteral("打印商品信息(&Z)"), this, &GoodsWindow::printList);
    // The Disable action's check mark is refreshed from the current row's g_jy each time the menu
    // opens, and it stays unchecked on an empty grid.
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        m_disable->setChecked(!m_grid->isEmpty() && m_grid->currentValue(QStringLiteral("g_jy")).toBool());
    });
    m_grid->setContextMenu(m_menu);

    auto *searchClassButton = button(this, "btnClassSearch", QStringLiteral("查找"));
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("快速查询："), this));
    top->addWidget(m_key, 1);
    top->addWidget(new QLabel(QStringLiteral("类别名称："), this));
    top->addWidget(m_className);
    top->addWidget(searchClassButton);
    top->addWidget(m_withDisabled);

    auto *buttons = new QHBoxLayout;
    auto *add = button(this, "btnAdd", QStringLiteral("增加"));
    auto *modify = button(this, "btnModify", QStringLiteral("修改"));
    auto *remove = button(this, "btnDelete", QStringLiteral("删除"));
    auto *importButton = button(this, "btnImport", QStringLiteral("导入"));
    auto *exportButton = button(this, "btnExport", QStringLiteral("导出"));
    auto *print = button(this, "btnPrint", QStringLiteral("打印"));
    auto *exit = button(this, "btnExit", QStringLiteral("退出"));
    for (QPushButton *b : {add, modify, remove, importButton, exportButton, print})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(exit);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_tree);
    splitter->addWidget(m_grid);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({190, 1000}); // the list gets the room: its columns are many
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    resize(1240, 680);

    connect(add, &QPushButton::clicked, this, &GoodsWindow::addGoods);
    connect(modify, &QPushButton::clicked, this, &GoodsWindow::modifyGoods);
    connect(m_grid, &DataGrid::rowDoubleClicked, this, &GoodsWindow::modifyGoods);
    connect(remove, &QPushButton::clicked, this, &GoodsWindow::deleteGoods);
    // The wizard lives on the stack only while it runs; the list reloads afterwards, so imported
    // goods appear whether or not anything was saved.
    connect(importButton, &QPushButton::clicked, this, [this] {
        GoodsImportWindow wizard(this);
        runModal(&wizard);
        reload();
    });
    connect(exportButton, &QPushButton::clicked, this, &GoodsWindow::exportList);
    connect(print, &QPushButton::clicked, this, &GoodsWindow::printList);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_key, &QLineEdit::textChanged, this, &GoodsWindow::quickSearch);
    connect(new QShortcut(QKeySequence(Qt::Key_F6), this), &QShortcut::activated, this, [this] { m_key->setFocus(); });
    // Typing selects whatever class the search finds and leaves the tree alone when nothing
    // matches; the search button instead falls back to the root.
    connect(m_className, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (const std::optional<ClassNode> found = jxc::searchClass(text))
            m_tree->selectByName(found->name);
    });
    connect(searchClassButton, &QPushButton::clicked, this, &GoodsWindow::searchClass);
    connect(m_withDisabled, &QCheckBox::toggled, this, &GoodsWindow::reload);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this] { showClass(m_tree->currentClassId()); });
    // The list shows the selected node's goods, whatever moved the selection: the keys, a
    // new class, the root selected after a delete.
    connect(m_tree, &ClassTree::classSelected, this, [this](int classId) {
        // The class already shown is skipped, so a selection that has already reached showClass
        // another way does not reload the list a second time.
        if (classId != m_classId)
            showClass(classId);
    });
    connect(m_tree, &ClassTree::classesChanged, this, [this] {
        // After the classes change, the tree's current id is kept when positive; otherwise the
        // list falls back to the root, for example after the shown class was deleted.
        m_classId = m_tree->currentClassId() > 0 ? m_tree->currentClassId() : kRootClassId;
        reload();
    });

    // The tree starts on its root and the list loads for the initial m_classId.
    m_tree->selectRoot();
    reload();
}

void GoodsWindow::showEvent(QShowEvent *event)
{
    // The constructor has just loaded; a window opened again reloads what may have changed.
    if (m_stale) {
        // Classes may have been edited elsewhere while hidden, so the tree is rebuilt and both the
        // tree and the list return to the root.
        m_tree->reload();
        m_tree->selectRoot();
        m_classId = kRootClassId;
        reload();
        m_stale = false;
    }
    QDialog::showEvent(event);
}

void GoodsWindow::hideEvent(QHideEvent *event)
{
    // Only a hide sets this; the first show after construction finds it false and does not load
    // twice.
    m_stale = true;
    QDialog::hideEvent(event);
}

void GoodsWindow::reload()
{
    // The current goods number is read before the query replaces m_rows, because the recordset it
    // comes from is about to be swapped.
    const QString current = m_grid->isEmpty() ? QString() : m_grid->currentText(QStringLiteral("g_sn"));
    const BoundSql q = goodsOfClassSql(m_withDisabled->isChecked(), m_classId);
    // m_rows must be a member, because the grid is handed its address and reads from it after
    // reload returns.
    m_rows = F_DataModule->ADOConn.query(q.sql, q.params);
    m_grid->setRecordset(&m_rows);
    // A new recordset needs the quick-search text applied again; otherwise every row of the class
    // would show.
    m_grid->setFilterText(m_search);
    // If the old goods is gone, or a filter hides it, the first visible row becomes current; on an
    // empty grid nothing is selected.
    if (current.isEmpty() || !locate(current)) {
        if (!m_grid->isEmpty())
            m_grid->selectViewRow(0);
    }
}

bool GoodsWindow::locate(const QString &sn)
{
    // Scans the source rows for an exact g_sn match and reports whether the grid's current row
    // really became that row, so a match the filter keeps out of view can still return false.
    const int col = m_rows.fieldIndex(QStringLiteral("g_sn"));
    for (int r = 0; r < m_rows.recordCount(); ++r) {
        if (m_rows.cellText(r, col) == sn) {
            m_grid->selectSourceRow(r);
            return m_grid->currentSourceRow() == r;
        }
    }
    return false;
}

void GoodsWindow::showClass(int classId)
{
    // A class click replaces the quick search.
    m_classId = classId > 0 ? classId : kRootClassId;
    m_search.clear();
    {
        // The blocker keeps the clear from firing quickSearch, which would reset m_classId to the
        // root and reload once more.
        const QSignalBlocker block(m_key);
        m_key->clear();
    }
    reload();
}

void GoodsWindow::quickSearch(const QString &text)
{
    // The quick search looks through every goods, whichever class was shown.
    m_search = text.trimmed();
    // Under the root the rows already hold every goods, so only the filter text changes. From any
    // other class the list is first reloaded at the root, and reload applies m_search itself.
    if (m_classId != kRootClassId) {
        m_classId = kRootClassId;
        reload();
    } else {
        m_grid->setFilterText(m_search);
    }
}

void GoodsWindow::searchClass()
{
    if (const std::optional<ClassNode> found = jxc::searchClass(m_className->text()))
        m_tree->selectByName(found->name);
    else
        m_tree->selectRoot();
}

void GoodsWindow::addGoods()
{
    // readyToAdd may refuse, and then no dialog opens.
    if (!GoodsDialog::readyToAdd(this))
        return;
    GoodsDialog dialog(GoodsMode::Add, QString(), this);
    runModal(&dialog);
    m_tree->reload(); // the dialog's tree may have changed the classes
    m_tree->selectClass(m_classId);
    reload();
    // lastSaved is empty when nothing was saved; reload's own choice of row then stands.
    if (!dialog.lastSaved().isEmpty())
        locate(dialog.lastSaved());
}

void GoodsWindow::modifyGoods()
{
    if (m_grid->isEmpty())
        return;
    const QString sn = m_grid->currentText(QStringLiteral("g_sn"));
    GoodsDialog dialog(GoodsMode::Modify, sn, this);
    runModal(&dialog);
    m_tree->reload();
    m_tree->selectClass(m_classId);
    reload();
    locate(sn);
}

void GoodsWindow::deleteGoods()
{
    if (m_grid->isEmpty())
        return;
    const QString sn = m_grid->currentText(QStringLiteral("g_sn"));
    // A failed check shows its message and stops. A non-empty question must be answered yes before
    // the goods is removed.
    const MasterResult check = GoodsCatalog::checkDelete(sn);
    if (!check) {
        showMsg(check.message, this);
        return;
    }
    if (!check.question.isEmpty() && !askYesNo(check.question, this))
        return;
    const MasterResult r = GoodsCatalog::remove(sn);
    if (!r)
        showMsg(r.message, this);
    // The list reloads even after a failed remove, so it shows what the database now holds.
    reload();
}

void GoodsWindow::setCurrentDisabled(bool disabled)
{
    if (m_grid->isEmpty())
        return;
    const QString sn = m_grid->currentText(QStringLiteral("g_sn"));
    // The goods is updated by its hidden id column, while the goods number is kept so the row can
    // be found again afterwards.
    GoodsCatalog::setDisabled(m_grid->currentValue(QStringLiteral("id")).toLongLong(), disabled);
    // The list then shows disabled goods too, so the row stays in sight.
    if (m_withDisabled->isChecked())
        reload();
    else
        m_withDisabled->setChecked(true);
    // Checking the box reloads through its toggled connection, so both branches have reloaded
    // before the row is found again.
    locate(sn);
}

void GoodsWindow::modifyShortCode()
{
    if (m_grid->isEmpty())
        return;
    ShortCodeDialog dialog(m_grid->currentValue(QStringLiteral("id")).toLongLong(),
                           m_grid->currentText(QStringLiteral("g_name")), m_grid->currentText(QStringLiteral("g_jm")), this);
    // Only an accepted dialog can have changed the short code, so a cancel skips the reload.
    if (runModal(&dialog) == QDialog::Accepted)
        reload();
}

void GoodsWindow::showCurrentClass()
{
    if (m_grid->isEmpty())
        return;
    // The row's class id comes from the hidden gc_cid column. showClass then clears any quick
    // search so all of that class shows.
    const int cid = m_grid->currentValue(QStringLiteral("gc_cid")).toInt();
    m_tree->selectClass(cid);
    showClass(cid);
}

void GoodsWindow::exportList()
{
    GridExporter::exportGrid(m_grid, this, QStringLiteral("商品信息"));
}

void GoodsWindow::printTags(const BoundSql &sql)
{
    // The company short name goes in as a parameter, never as part of the statement.
    Query &q = F_DataModule->query(QStringLiteral("Q_GoodsPrin"));
    q.setSql(sql.sql);
    q.setParams(sql.params);
    q.open();
    // The report's voucher dataset points at the query's recordset, which stays valid only until
    // q.close().
    Report report = ReportFiles::list(builtinlists::priceTags());
    report.setDataset(kVoucherDataset, &q.rs());
    report.preview(this);
    q.close();
}

void GoodsWindow::printCurrentTag()
{
    if (m_grid->isEmpty())
        return;
    printTags(GoodsCatalog::priceTagSql(m_grid->currentValue(QStringLiteral("id")).toLongLong()));
}

void GoodsWindow::printAllTags()
{
    printTags(GoodsCatalog::priceTagsSql());
}

void GoodsWindow::printList()
{
    // gridList prints the rows the grid currently shows; when it yields no report, nothing is
    // printed.
    std::optional<Report> report = ReportFiles::gridList(builtinlists::goodsList(), *m_grid);
    if (!report)
        return;
    // The heading variable takes the tree's selected class name, which can differ from m_classId
    // while a quick search has moved the list to the root.
    report->setTextVariable(QStringLiteral("goodsclass"), m_tree->currentClassName());
    report->preview(this);
}

} // namespace jxc
