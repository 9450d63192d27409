/*
 * Runs a four-page wizard that imports goods from an Excel file into one goods class:
 * instructions, class choice, column mapping and row selection, held in a QStackedWidget whose
 * buttons showPage shows or hides per page. The member m_import keeps the settings for the run
 * (class, auto code, select all, unique names), while the static GoodsImport functions hold the
 * column and line lists that the two tables mirror and write back to. The steps go in order: start
 * picks a class, next clears and loads the columns, openFile reads the file, next builds the line
 * list, and importRows imports the checked lines. m_loading mutes the tables' change handlers
 * while they are being refilled, and GoodsImport::closeQueries follows every refill and the
 * dialog's end.
 */
#include "master/ui/goods_import_window.h"

#include "db/datamodule.h"
#include "db/install_paths.h"
#include "db/sql_error.h"
#include "master/goods_class.h"
#include "master/ui/class_tree.h"
#include "master/ui/modal_runner.h"
#include "ui/message_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QVBoxLayout>

namespace jxc {

namespace {

// The role on a row's check item that holds the id of its column or line, read back by
// columnItemChanged and rowItemChanged to tell GoodsImport which entry changed.
constexpr int kIdRole = Qt::UserRole;

// A bold label at 1.2 times the default point size, for example 9 pt becomes 10.8 pt; the object
// name is set only when one is passed.
QLabel *pageTitle(const QString &text, QWidget *parent, const char *name = nullptr)
{
    auto *label = new QLabel(text, parent);
    if (name)
        label->setObjectName(QLatin1String(name));
    QFont f = label->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    label->setFont(f);
    return label;
}

// A read-only table with one selected row at a time and one column per caption; the first two
// columns (check box and icon) fit their contents and the last stretches.
QTableWidget *grid(QWidget *parent, const char *name, const QStringList &captions)
{
    auto *t = new QTableWidget(0, int(captions.size()), parent);
    t->setObjectName(QLatin1String(name));
    t->setHorizontalHeaderLabels(captions);
    t->verticalHeader()->hide();
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    t->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// User-checkable but not editable, so toggling it is the only change and fires
// QTableWidget::itemChanged with the id in kIdRole.
QTableWidgetItem *checkItem(bool checked, qint64 id)
{
    auto *item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    item->setData(kIdRole, id);
    return item;
}

// Enabled and selectable only: neither editable nor checkable, so it raises no handled
// itemChanged.
QTableWidgetItem *textItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

const QString kInstructions = QStringLiteral(
    "本功能把Excel文件中的商品资料一次导入到一个商品类别中。\n\n"
    "1. 按软件提供的Excel模板整理商品资料：第一行是列标题，以下每行一个商品；"
    "工作表的名称必须与文件名（不含扩展名）相同。\n"
    "2. 选择商品要导入的类别（每次只能导入一个类别）。\n"
    "3. 打开Excel文件，勾选要导入的字段并对应到数据库的字段。\n"
    "4. 勾选要导入的商品，点击“导入”。\n\n"
    "商品名称和单位必须填写；文件中新出现的单位、规格型号和颜色会自动加入到各自的列表中。");

} // namespace

GoodsImportWindow::GoodsImportWindow(QWidget *parent)
    : QDialog(parent)
    , m_pages(new QStackedWidget(this))
    , m_tree(new ClassTree(this))
    , m_classLabel(new QLabel(QStringLiteral("所选类别："), this))
    , m_columnsTitle(pageTitle(QStringLiteral("第二步：请选择要导入的字段"), this, "lblColumns"))
    , m_rowsTitle(pageTitle(QStringLiteral("第三步：选择要导入的 商品资料"), this, "lblRows"))
    , m_columns(grid(this, "gridColumns", {QString(), QString(), QStringLiteral("Excel文件的字段"), QStringLiteral("数据库的字段")}))
    , m_rows(grid(this, "gridRows", {QString(), QString(), QStringLiteral("商品编号"), QStringLiteral("导入状态")}))
    , m_autoCode(new QCheckBox(QStringLiteral("自动编号"), this))
    , m_selectAll(new QCheckBox(QStringLiteral("全选"), this))
    , m_uniqueNames(new QCheckBox(QStringLiteral("商品名称不允许重复"), this))
    , m_start(button(this, "btnStart", QStringLiteral("准备开始")))
    , m_prev(button(this, "btnPrev", QStringLiteral("上一步")))
    , m_next(button(this, "btnNext", QStringLiteral("下一步")))
    , m_open(button(this, "btnOpen", QStringLiteral("打开文件")))
    , m_importButton(button(this, "btnImport", QStringLiteral("导入")))
    , m_cancel(button(this, "btnCancel", QStringLiteral("取消")))
{
    setObjectName(QStringLiteral("TF_Spxxgl_Import"));
    setWindowTitle(QStringLiteral("导入商品信息"));
    m_pages->setObjectName(QStringLiteral("pages"));
    m_classLabel->setObjectName(QStringLiteral("lblClass"));
    m_autoCode->setObjectName(QStringLiteral("chkAutoCode"));
    m_selectAll->setObjectName(QStringLiteral("chkSelectAll"));
    m_uniqueNames->setObjectName(QStringLiteral("chkUniqueNames"));
    m_autoCode->setChecked(true);
    m_selectAll->setChecked(true);
    m_uniqueNames->setChecked(false);
    // The tree only chooses here: its class menu stays shut.
    m_tree->setContextMenuPolicy(Qt::NoContextMenu);

    // ---- instructions
    auto *intro = new QWidget(m_pages);
    auto *introText = new QLabel(kInstructions, intro);
    introText->setWordWrap(true);
    auto *link = new QLabel(QStringLiteral("<a href=\"template\">软件提供的Excel模板</a>"), intro);
    link->setObjectName(QStringLiteral("linkTemplate"));
    connect(link, &QLabel::linkActivated, this, &GoodsImportWindow::openTemplate);
    auto *introLayout = new QVBoxLayout(intro);
    introLayout->addWidget(pageTitle(QStringLiteral("商品信息导入功能使用或明"), intro));
    introLayout->addWidget(introText);
    introLayout->addWidget(link);
    introLayout->addStretch();

    // ---- the class
    auto *classPage = new QWidget(m_pages);
    auto *classLayout = new QVBoxLayout(classPage);
    classLayout->addWidget(pageTitle(QStringLiteral("第一步：选择导入类别"), classPage));
    classLayout->addWidget(m_tree, 1);
    classLayout->addWidget(new QLabel(QStringLiteral("说明：每次只能导入一个类别的商品。"), classPage));
    classLayout->addWidget(m_classLabel);

    // ---- the columns
    auto *columnsPage = new QWidget(m_pages);
    auto *columnsTop = new QHBoxLayout;
    columnsTop->addWidget(m_open);
    columnsTop->addWidget(m_autoCode);
    columnsTop->addStretch();
    auto *columnsLayout = new QVBoxLayout(columnsPage);
    columnsLayout->addWidget(m_columnsTitle);
    columnsLayout->addLayout(columnsTop);
    columnsLayout->addWidget(m_columns, 1);

    // ---- the rows
    auto *rowsPage = new QWidget(m_pages);
    auto *rowsTop = new QHBoxLayout;
    rowsTop->addWidget(m_selectAll);
    rowsTop->addWidget(m_uniqueNames);
    rowsTop->addStretch();
    auto *rowsLayout = new QVBoxLayout(rowsPage);
    rowsLayout->addWidget(m_rowsTitle);
    rowsLayout->addLayout(rowsTop);
    rowsLayout->addWidget(m_rows, 1);

    // The order of insertion fixes the page indices; showPage and previous compare and step them
    // (page() - 1), so it must follow Instructions, ClassPage, ColumnsPage, RowsPage.
    m_pages->addWidget(intro);
    m_pages->addWidget(classPage);
    m_pages->addWidget(columnsPage);
    m_pages->addWidget(rowsPage);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // 打开文件 is not in this row; it sits on the columns page.
    for (QPushButton *b : {m_start, m_prev, m_next, m_importButton, m_cancel})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    resize(640, 480);

    connect(m_start, &QPushButton::clicked, this, &GoodsImportWindow::start);
    connect(m_prev, &QPushButton::clicked, this, &GoodsImportWindow::previous);
    connect(m_next, &QPushButton::clicked, this, &GoodsImportWindow::next);
    connect(m_open, &QPushButton::clicked, this, &GoodsImportWindow::openFile);
    connect(m_importButton, &QPushButton::clicked, this, &GoodsImportWindow::importRows);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_tree, &ClassTree::classSelected, this, &GoodsImportWindow::chooseClass);
    connect(m_autoCode, &QCheckBox::toggled, this, [this](bool on) { m_import.setAutoCode(on); });
    connect(m_uniqueNames, &QCheckBox::toggled, this, [this](bool on) { m_import.setUniqueNames(on); });
    // Select all changes every line's selection in GoodsImport, then reloads the rows so that
    // every check box shows the new state.
    connect(m_selectAll, &QCheckBox::toggled, this, [this](bool on) {
        m_import.setSelectAll(on);
        GoodsImport::selectAllLines(on);
        loadRows();
    });
    connect(m_columns, &QTableWidget::itemChanged, this, &GoodsImportWindow::columnItemChanged);
    connect(m_rows, &QTableWidget::itemChanged, this, &GoodsImportWindow::rowItemChanged);

    m_import.setAutoCode(m_autoCode->isChecked());
    m_import.setSelectAll(m_selectAll->isChecked());
    m_import.setUniqueNames(m_uniqueNames->isChecked());
    GoodsImport::closeQueries();
    showPage(Instructions);
}

int GoodsImportWindow::page() const
{
    return m_pages->currentIndex();
}

// Button sets per page: the instructions show only 准备开始 and 取消; the class and columns pages show
// 上一步 and 下一步; the rows page shows 上一步 and 导入.
void GoodsImportWindow::showPage(int page)
{
    m_pages->setCurrentIndex(page);
    m_start->setVisible(page == Instructions);
    m_prev->setVisible(page != Instructions);
    m_next->setVisible(page == ClassPage || page == ColumnsPage);
    m_importButton->setVisible(page == RowsPage);
}

// The tree is iterated in pre-order, so the first childless item met is made current; without one,
// the current item stays as reload left it.
void GoodsImportWindow::start()
{
    m_tree->reload();
    // The first class without sub-classes is offered.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->childCount() == 0) {
            m_tree->setCurrentItem(*it);
            break;
        }
    }
    showPage(ClassPage);
    chooseClass(m_tree->currentClassId());
}

// setClass decides both the label and the step: a refused class leaves only "所选类别：", and 下一步 is
// changed only on the class page, since the tree can signal while another page shows.
void GoodsImportWindow::chooseClass(int classId)
{
    const bool ok = m_import.setClass(classId);
    m_classLabel->setText(QStringLiteral("所选类别：") + (ok ? m_import.className() : QString()));
    if (page() == ClassPage)
        m_next->setEnabled(ok);
}

// After stepping back, 下一步 is recomputed because next() disabled it on the columns page: there it
// needs an open file and at least one column row; on the class page a nonzero class.
void GoodsImportWindow::previous()
{
    if (page() > Instructions)
        showPage(page() - 1);
    if (page() == ClassPage)
        m_next->setEnabled(m_import.classCid() != 0);
    else if (page() == ColumnsPage)
        m_next->setEnabled(m_import.hasFile() && m_columns->rowCount() > 0);
}

// Leaving the class page drops the columns of any earlier file and resets the title; leaving the
// columns page builds the line list, whose count in r.value goes into the rows title.
void GoodsImportWindow::next()
{
    if (page() == ClassPage) {
        if (m_import.classCid() == 0)
            return;
        GoodsImport::clearColumns();
        m_columnsTitle->setText(QStringLiteral("第二步：请选择要导入的字段"));
        loadColumns();
        showPage(ColumnsPage);
        m_next->setEnabled(false); // until a file is opened
    } else if (page() == ColumnsPage) {
        // The settings are pushed again right before buildList, so the list follows the check
        // boxes as they stand now.
        m_import.setAutoCode(m_autoCode->isChecked());
        m_import.setSelectAll(m_selectAll->isChecked());
        const MasterResult r = m_import.buildList();
        if (!r) {
            showMsg(r.message, this);
            return;
        }
        m_rowsTitle->setText(GoodsImport::listTitle(r.value.toInt()));
        loadRows();
        showPage(RowsPage);
    }
}

void GoodsImportWindow::openFile()
{
    // An empty path means the file dialog was cancelled, and nothing changes.
    const QString path = askOpenFile(this, QStringLiteral("打开"), GoodsImport::kFileFilter);
    if (path.isEmpty())
        return;
    const MasterResult r = m_import.openFile(path);
    if (!r) {
        showMsg(r.message, this);
        return;
    }
    // r.value carries a count for the title; 下一步 is enabled only after a successful open.
    m_columnsTitle->setText(GoodsImport::fieldsTitle(r.value.toInt()));
    loadColumns();
    m_next->setEnabled(true);
}

void GoodsImportWindow::loadColumns()
{
    // m_loading keeps itemChanged from setItem and the combo boxes' index changes from writing
    // back while the table is rebuilt.
    m_loading = true;
    m_fieldChoices = GoodsImport::fieldChoices();
    const QVector<ImportColumn> cols = GoodsImport::columns();
    // Setting the count to zero first removes the old items and cell widgets before the new rows
    // are made.
    m_columns->setRowCount(0);
    m_columns->setRowCount(int(cols.size()));
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    for (int r = 0; r < cols.size(); ++r) {
        const ImportColumn &c = cols[r];
        m_columns->setItem(r, 0, checkItem(c.used, c.id));
        auto *iconItem = textItem(QString());
        iconItem->setIcon(icon);
        m_columns->setItem(r, 1, iconItem);
        m_columns->setItem(r, 2, textItem(c.excelField));
        auto *box = new QComboBox(m_columns);
        box->addItem(QString(), QString());
        for (const ComboItem &choice : std::as_const(m_fieldChoices))
            box->addItem(choice.text, choice.value);
        // The first entry is empty with empty data; findData gives -1 for a field id not among the
        // choices, and qMax turns that into the empty entry, so an unknown id shows as blank.
        box->setCurrentIndex(qMax(0, box->findData(c.fieldId)));
        box->setEnabled(c.used);
        const qint64 id = c.id;
        // The lambda keeps the column id by value; a chosen field always marks the column used.
        connect(box, &QComboBox::currentIndexChanged, this, [this, box, id] {
            if (!m_loading)
                GoodsImport::setColumn(id, true, box->currentData().toString());
        });
        m_columns->setCellWidget(r, 3, box);
    }
    GoodsImport::closeQueries();
    m_loading = false;
}

void GoodsImportWindow::columnItemChanged(QTableWidgetItem *item)
{
    // Only the check box column matters; icon and text items are not editable.
    if (m_loading || item->column() != 0)
        return;
    auto *box = qobject_cast<QComboBox *>(m_columns->cellWidget(item->row(), 3));
    if (!box)
        return;
    const bool used = item->checkState() == Qt::Checked;
    const qint64 id = item->data(kIdRole).toLongLong();
    {
        // A column not used feeds no goods column.
        const QSignalBlocker block(box);
        if (!used)
            box->setCurrentIndex(0);
        box->setEnabled(used);
    }
    // One call records both the check state and the field, which is the empty entry when the
    // column is unused.
    GoodsImport::setColumn(id, used, box->currentData().toString());
    if (used)
        box->setFocus();
}

void GoodsImportWindow::loadRows()
{
    m_loading = true;
    const QVector<ImportLine> lines = GoodsImport::lines();
    m_rows->setRowCount(0);
    m_rows->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        const ImportLine &l = lines[r];
        m_rows->setItem(r, 0, checkItem(l.selected, l.id));
        auto *iconItem = textItem(QString());
        // The icon follows the line's state: imported gives the apply icon, failed the critical
        // icon, any other state the arrow.
        QStyle::StandardPixmap pixmap = QStyle::SP_ArrowRight;
        if (l.image == GoodsImport::Imported)
            pixmap = QStyle::SP_DialogApplyButton;
        else if (l.image == GoodsImport::Failed)
            pixmap = QStyle::SP_MessageBoxCritical;
        iconItem->setIcon(style()->standardIcon(pixmap));
        iconItem->setData(kImageRole, l.image);
        m_rows->setItem(r, 1, iconItem);
        m_rows->setItem(r, 2, textItem(l.text));
        m_rows->setItem(r, 3, textItem(l.status));
    }
    GoodsImport::closeQueries();
    m_loading = false;
    updateImportButton();
}

void GoodsImportWindow::rowItemChanged(QTableWidgetItem *item)
{
    if (m_loading || item->column() != 0)
        return;
    // The id and the new check state go straight to GoodsImport; no reload is needed because the
    // table already shows the check.
    GoodsImport::setLineSelected(item->data(kIdRole).toLongLong(), item->checkState() == Qt::Checked);
    updateImportButton();
}

void GoodsImportWindow::updateImportButton()
{
    // An empty list keeps 导入 enabled so that it can say there is nothing to import.
    m_importButton->setEnabled(m_rows->rowCount() == 0 || GoodsImport::anyLineSelected());
}

void GoodsImportWindow::importRows()
{
    // The unique names setting is read at the moment of import, not only from its toggled signal.
    m_import.setUniqueNames(m_uniqueNames->isChecked());
    // A long import shows how far it is and can be ended between rows; the rows imported
    // until then stay.
    QProgressDialog progress(QStringLiteral("正在导入商品资料，请稍候……"), QStringLiteral("中止导入"), 0, 0, this);
    progress.setObjectName(QStringLiteral("dlgProgress"));
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    // The dialog appears only when the import runs longer than m_progressDelayMs.
    progress.setMinimumDuration(m_progressDelayMs);
    progress.setMinimumWidth(360);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    MasterResult r;
    try {
        // The callback reports done of total and returns false once 中止导入 was pressed, which is the
        // only way to end the run between rows.
        r = m_import.run([&progress](int done, int total) {
            progress.setMaximum(total);
            progress.setValue(done);
            return !progress.wasCanceled();
        });
    } catch (const SqlError &e) {
        // The rows before the failing one stay imported; the list shows them.
        loadRows();
        showMsg(e.fullText(), this);
        return;
    }
    // The list is reloaded in every case so that each row's icon and status show its result, and
    // then the success text or the failure message is shown.
    loadRows();
    showMsg(r ? r.value : r.message, this);
}

void GoodsImportWindow::openTemplate()
{
    // The template is found from the program folder; when the file is missing, its full path is
    // shown instead.
    const QString path = install::readableFile(F_DataModule->settings().programFolder, GoodsImport::kTemplatePath);
    if (!QFile::exists(path)) {
        showMsg(QStringLiteral("没有找到模板文件：") + path, this);
        return;
    }
    // Opens the file with the system's handler for its type.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void GoodsImportWindow::done(int result)
{
    // Reached through accept, reject and 取消 alike, so GoodsImport's queries are closed however the
    // dialog ends.
    GoodsImport::closeQueries();
    QDialog::done(result);
}

} // namespace jxc
