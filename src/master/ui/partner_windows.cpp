/*
 * Builds the Qt dialogs for keeping supplier or customer records and the code lists (types, zones)
 * behind them, all reading and writing through a PartnerBook or CodeList and showing rows from the
 * data module's connection in a DataGrid. PartnerWindow is the list: it queries all partners into
 * m_rows, filters them by a typed key or by PartnerSearchDialog conditions, and opens
 * PartnerDialog to add or modify a record. PartnerDialog in turn opens TypeWindow to edit the type
 * or zone list and gets the chosen name back through a callback. After every change the list is
 * queried again and the touched row is selected by its code.
 */
#include "master/ui/partner_windows.h"

#include "db/datamodule.h"
#include "master/ui/modal_runner.h"
#include "ui/data_grid.h"
#include "ui/grid_exporter.h"
#include "ui/list_layout.h"
#include "ui/message_service.h"
#include "ui/number_edit.h"
#include "ui/record_table_model.h"
#include "ui/report.h"
#include "ui/report_files.h"
#include "ui/typed_char_filter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

namespace {

// Drops one trailing full-width colon so a form caption can serve as a column title, e.g. "客户类型："
// becomes "客户类型"; a caption without it is returned unchanged.
QString withoutColon(QString caption)
{
    if (caption.endsWith(u'：'))
        caption.chop(1);
    return caption;
}

// Every query in this file goes through this one connection held by the data module.
Database &books()
{
    return F_DataModule->ADOConn;
}

// A kind counts as supplier only when its type is exactly "ghs"; every other value gets the
// customer texts, list and type list.
bool isSupplier(const PartnerKind &kind)
{
    return kind.type == u"ghs";
}

} // namespace

// The same object name is the prefix for the child dialogs' names (_Add, _Modi, _Type, _Search).
QString partnerWindowName(const PartnerKind &kind)
{
    return isSupplier(kind) ? QStringLiteral("TF_Ghsgl") : QStringLiteral("TF_Khgl");
}

// ---------------------------------------------------------------- types and zones

TypeWindow::TypeWindow(CodeList list, const QString &windowName, HandBack handBack, QWidget *parent)
    : QDialog(parent)
    , m_list(std::move(list))
    , m_handBack(std::move(handBack))
    , m_grid(new DataGrid(this))
    , m_panel(new QWidget(this))
    , m_name(lineEdit(m_panel, "tname"))
    , m_default(new QCheckBox(QStringLiteral("默认选择"), m_panel))
{
    const CodeListKind &k = m_list.kind();
    setObjectName(windowName);
    setWindowTitle(QStringLiteral("基本资料设置"));
    m_grid->setObjectName(QStringLiteral("grid"));
    GridColumns columns{GridColumn::text(k.codeCol, QStringLiteral("编号")),
                        GridColumn::text(k.nameCol, withoutColon(k.nameCaption))};
    // A list without a default column gets neither the grid column nor a visible checkbox, and
    // showPanel then always leaves the box unchecked.
    if (!k.defaultCol.isEmpty())
        columns << GridColumn::check(k.defaultCol, QStringLiteral("默认选择"));
    m_grid->setColumns(columns);

    m_panel->setObjectName(QStringLiteral("editPanel"));
    // A maxLength of zero or less leaves the line edit's own limit in place.
    if (k.maxLength > 0)
        m_name->setMaxLength(k.maxLength);
    TypedCharFilter::install(m_name);
    m_default->setObjectName(QStringLiteral("chkDefault"));
    m_default->setVisible(!k.defaultCol.isEmpty());
    auto *ok = button(m_panel, "btnOK", QStringLiteral("确定"));
    auto *panelExit = button(m_panel, "btnPanelExit", QStringLiteral("退出"));
    auto *panelLayout = new QHBoxLayout(m_panel);
    panelLayout->addWidget(new QLabel(k.nameCaption, m_panel));
    panelLayout->addWidget(m_name, 1);
    panelLayout->addWidget(m_default);
    panelLayout->addWidget(ok);
    panelLayout->addWidget(panelExit);
    // The edit panel stays hidden until 添加 or 修改 opens it through showPanel.
    m_panel->hide();

    auto *add = button(this, "btnAdd", QStringLiteral("添加"));
    auto *modify = button(this, "btnModify", QStringLiteral("修改"));
    auto *remove = button(this, "btnDelete", QStringLiteral("删除"));
    auto *exit = button(this, "btnExit", QStringLiteral("退出"));
    // Only add and modify are kept as members, because showPanel and the panel's exit disable and
    // re-enable them; delete stays usable while the panel is open.
    m_add = add;
    m_modify = modify;
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {add, modify, remove})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(exit);

    auto *page = new QWidget(this);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(m_grid, 1);
    pageLayout->addWidget(m_panel);
    pageLayout->addLayout(buttons);
    auto *tabs = new QTabWidget(this);
    tabs->addTab(page, k.caption);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    resize(480, 380);

    connect(add, &QPushButton::clicked, this, &TypeWindow::startAdd);
    connect(modify, &QPushButton::clicked, this, &TypeWindow::startModify);
    connect(m_grid, &DataGrid::rowDoubleClicked, this, &TypeWindow::startModify);
    connect(remove, &QPushButton::clicked, this, &TypeWindow::deleteRow);
    connect(ok, &QPushButton::clicked, this, &TypeWindow::saveEntry);
    // Leaving the panel discards the typed text without saving and gives back the two buttons
    // showPanel disabled.
    connect(panelExit, &QPushButton::clicked, this, [this] {
        m_panel->hide();
        m_add->setEnabled(true);
        m_modify->setEnabled(true);
    });
    connect(exit, &QPushButton::clicked, this, &TypeWindow::leave);
    // The grid holds a pointer to m_rows, so the rows must be loaded into the member before the
    // window is shown.
    reload();
}

void TypeWindow::reload()
{
    // Each reload replaces m_rows with a fresh query and points the grid at it again, then selects
    // the first row when there is one.
    m_rows = books().query(m_list.listSql());
    m_grid->setRecordset(&m_rows);
    m_grid->refresh();
    if (!m_grid->isEmpty())
        m_grid->selectViewRow(0);
}

void TypeWindow::showPanel(bool adding)
{
    // m_adding decides at save time whether add or modify is called, so it has to be set before
    // the panel shows.
    m_adding = adding;
    if (adding) {
        m_name->clear();
        m_default->setChecked(false);
    } else {
        // In modify mode the fields are seeded from the grid's current row, and the default box is
        // checked only when the list has a default column and that cell is true.
        m_name->setText(m_grid->currentText(m_list.kind().nameCol));
        m_default->setChecked(!m_list.kind().defaultCol.isEmpty()
                              && m_grid->currentValue(m_list.kind().defaultCol).toBool());
    }
    m_panel->show();
    m_add->setEnabled(false);
    m_modify->setEnabled(false);
    m_name->setFocus();
}

void TypeWindow::startAdd()
{
    showPanel(true);
}

void TypeWindow::startModify()
{
    // With no rows there is nothing to modify, so neither the button nor a double-click opens the
    // panel.
    if (!m_grid->isEmpty())
        showPanel(false);
}

void TypeWindow::saveEntry()
{
    // The code is taken from the row that is current when 确定 is pressed; adding passes no code,
    // since the list returns the new one in r.value.
    const QString code = m_adding ? QString() : m_grid->currentText(m_list.kind().codeCol);
    const MasterResult r = m_adding ? m_list.add(m_name->text(), m_default->isChecked())
                                    : m_list.modify(code, m_name->text(), m_default->isChecked());
    // On failure the panel stays open with the typed text, so the operator can correct it and
    // press 确定 again.
    if (!r) {
        showMsg(r.message, this);
        m_name->setFocus();
        return;
    }
    reload();
    // After the reload the saved entry is found again by comparing each row's code cell with
    // r.value and selecting it.
    const int col = m_rows.fieldIndex(m_list.kind().codeCol);
    for (int row = 0; row < m_rows.recordCount(); ++row)
        if (m_rows.cellText(row, col) == r.value)
            m_grid->selectSourceRow(row);
    m_panel->hide();
    m_add->setEnabled(true);
    m_modify->setEnabled(true);
}

void TypeWindow::deleteRow()
{
    if (m_grid->isEmpty())
        return;
    const QString code = m_grid->currentText(m_list.kind().codeCol);
    // The check runs in two steps: a failing result ends the delete with its message, and a
    // passing one can still carry a question that needs a yes.
    const MasterResult check = m_list.checkDelete(code);
    if (!check) {
        showMsg(check.message, this);
        return;
    }
    if (!check.question.isEmpty() && !askYesNo(check.question, this))
        return;
    const MasterResult r = m_list.remove(code);
    // A failed remove is reported, and the list is reloaded in either case.
    if (!r)
        showMsg(r.message, this);
    reload();
}

void TypeWindow::leave()
{
    // The callback receives the name of the current row, or an empty string when the list is
    // empty; only 退出 reaches this call.
    if (m_handBack)
        m_handBack(m_grid->isEmpty() ? QString() : m_grid->currentText(m_list.kind().nameCol));
    accept();
}

// ---------------------------------------------------------------- add / modify

PartnerDialog::PartnerDialog(PartnerBook book, const QString &code, QWidget *parent)
    : QDialog(parent)
    , m_book(std::move(book))
    , m_code(code)
    , m_name(lineEdit(this, "tname"))
    , m_contact(lineEdit(this, "tlxr"))
    , m_tele(lineEdit(this, "ttele"))
    , m_address(lineEdit(this, "taddress"))
    , m_note(lineEdit(this, "tnote"))
    , m_amount(new NumberEdit(NumberEdit::Kind::Amount, this))
    , m_default(new QCheckBox(m_book.kind().defaultCaption, this))
    , m_forbid(new QCheckBox(QStringLiteral("禁用"), this))
    , m_type(new QComboBox(this))
    , m_zone(new QComboBox(this))
{
    const PartnerKind &k = m_book.kind();
    // An empty code means adding, so the same dialog is named and titled as either the _Add or the
    // _Modi window.
    setObjectName(partnerWindowName(k) + (adding() ? QStringLiteral("_Add") : QStringLiteral("_Modi")));
    setWindowTitle(adding() ? k.addCaption : k.modifyCaption);
    m_amount->setObjectName(QStringLiteral("tje"));
    m_default->setObjectName(QStringLiteral("chkDefault"));
    m_forbid->setObjectName(QStringLiteral("chkForbid"));
    m_type->setObjectName(QStringLiteral("cbType"));
    m_zone->setObjectName(QStringLiteral("cbZone"));
    if (k.noteLimit > 0)
        m_note->setMaxLength(k.noteLimit);

    auto *typeButton = button(this, "btnType", QStringLiteral("..."));
    auto *zoneButton = button(this, "btnZone", QStringLiteral("..."));
    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(m_type, 1);
    typeRow->addWidget(typeButton);
    auto *zoneRow = new QHBoxLayout;
    zoneRow->addWidget(m_zone, 1);
    zoneRow->addWidget(zoneButton);
    auto *form = new QFormLayout;
    form->addRow(k.nameCaption + QStringLiteral("："), m_name);
    form->addRow(QStringLiteral("联系人："), m_contact);
    form->addRow(QStringLiteral("联系电话："), m_tele);
    form->addRow(QStringLiteral("联系地址："), m_address);
    form->addRow(isSupplier(k) ? QStringLiteral("供货商类型：") : QStringLiteral("客户类型："), typeRow);
    form->addRow(QStringLiteral("所属地区："), zoneRow);
    form->addRow(k.amountCaption + QStringLiteral("："), m_amount);
    form->addRow(QString(), new QLabel(k.amountHint, this));
    form->addRow(QStringLiteral("备注："), m_note);
    auto *flags = new QHBoxLayout;
    flags->addWidget(m_default);
    flags->addWidget(m_forbid);
    form->addRow(QString(), flags);

    auto *ok = button(this, "btnOK", QStringLiteral("确定(F5)"));
    auto *cancel = button(this, "btnCancel", QStringLiteral("取消(Esc)"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &PartnerDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this, &PartnerDialog::save);
    connect(typeButton, &QPushButton::clicked, this, &PartnerDialog::openTypes);
    connect(zoneButton, &QPushButton::clicked, this, &PartnerDialog::openZones);

    // The combos are filled before the record is loaded, so selectComboText can find the stored
    // type and zone names in them.
    fillLists();
    if (adding()) {
        // A new partner starts at zero; in modify mode the amount field is enabled only when the
        // book allows the opening amount to be edited for that code.
        m_amount->setValue(0);
    } else if (const std::optional<PartnerRecord> p = m_book.find(code)) {
        m_name->setText(p->name);
        m_contact->setText(p->contact);
        m_tele->setText(p->tele);
        m_address->setText(p->address);
        m_note->setText(p->note);
        m_amount->setValue(p->amount);
        m_amount->setEnabled(m_book.openingAmountEditable(code));
        m_default->setChecked(p->isDefault);
        m_forbid->setChecked(p->forbidden);
        selectComboText(m_type, p->typeName);
        selectComboText(m_zone, p->zoneName);
    }
}

CodeList PartnerDialog::typeList() const
{
    return isSupplier(m_book.kind()) ? CodeList::supplierTypes() : CodeList::customerTypes();
}

void PartnerDialog::fillLists()
{
    fillCombo(m_type, pickChoices(typeList()));
    fillCombo(m_zone, pickChoices(CodeList::zones()));
}

void PartnerDialog::openTypes()
{
    TypeWindow window(typeList(), partnerWindowName(m_book.kind()) + QStringLiteral("_Type"),
                      [this](const QString &name) {
                          fillCombo(m_type, pickChoices(typeList()));
                          selectComboText(m_type, name);
                      },
                      this);
    // The window lives on the stack, so runModal must return before this method ends.
    runModal(&window);
}

void PartnerDialog::openZones()
{
    TypeWindow window(CodeList::zones(), QStringLiteral("TF_Zone"),
                      [this](const QString &name) {
                          fillCombo(m_zone, pickChoices(CodeList::zones()));
                          selectComboText(m_zone, name);
                      },
                      this);
    runModal(&window);
}

bool PartnerDialog::save()
{
    PartnerInput in;
    in.code = m_code;
    in.name = m_name->text();
    in.contact = m_contact->text();
    in.tele = m_tele->text();
    in.address = m_address->text();
    in.note = m_note->text();
    in.amount = m_amount->value();
    in.isDefault = m_default->isChecked();
    in.forbidden = m_forbid->isChecked();
    in.typeName = m_type->currentText();
    in.zoneName = m_zone->currentText();
    const MasterResult r = adding() ? m_book.add(in) : m_book.modify(in);
    if (!r) {
        showMsg(r.message, this);
        m_name->setFocus();
        return false;
    }
    // Adding takes the new code from the book's result and modifying keeps the one it opened with;
    // the list window uses savedCode to select the row again.
    m_saved = adding() ? r.value : m_code;
    accept();
    return true;
}

// ---------------------------------------------------------------- search

PartnerSearchDialog::PartnerSearchDialog(const PartnerKind &kind, QWidget *parent)
    : QDialog(parent)
    , m_name(lineEdit(this, "tname"))
    , m_contact(lineEdit(this, "tlxr"))
    , m_tele(lineEdit(this, "ttele"))
    , m_address(lineEdit(this, "taddress"))
{
    setObjectName(partnerWindowName(kind) + QStringLiteral("_Search"));
    setWindowTitle(kind.searchCaption);
    auto *form = new QFormLayout;
    form->addRow(kind.nameCaption + QStringLiteral("："), m_name);
    form->addRow(QStringLiteral("联系人："), m_contact);
    form->addRow(QStringLiteral("联系电话："), m_tele);
    form->addRow(QStringLiteral("联系地址："), m_address);
    auto *ok = button(this, "btnOK", QStringLiteral("确定(F5)"));
    auto *cancel = button(this, "btnCancel", QStringLiteral("取消(Esc)"));
    // Both 确定 and F5 only accept; the caller reads conditions() after the dialog closes.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

QList<QPair<QString, QString>> PartnerSearchDialog::conditions() const
{
    QList<QPair<QString, QString>> out;
    // The pairs follow the form's order, and each suffix is resolved to a real column by the
    // book's column().
    const QPair<const char *, QLineEdit *> fields[] = {
        {"name", m_name}, {"lxr", m_contact}, {"tele", m_tele}, {"address", m_address}};
    for (const auto &[suffix, edit] : fields)
        if (!edit->text().trimmed().isEmpty())
            out.append({QLatin1String(suffix), edit->text().trimmed()});
    return out;
}

// ---------------------------------------------------------------- list window

PartnerWindow::PartnerWindow(PartnerBook book, QWidget *parent)
    : QDialog(parent)
    , m_book(std::move(book))
    , m_grid(new DataGrid(this))
    , m_key(lineEdit(this, "tkey"))
    , m_menu(new QMenu(this))
{
    const PartnerKind &k = m_book.kind();
    // Partner columns are named through the book from a short suffix such as "name" or "sn";
    // z_name and id are used as they are.
    const auto col = [this](const char *suffix) { return m_book.column(QLatin1String(suffix)); };
    setObjectName(partnerWindowName(k));
    setWindowTitle(k.listCaption);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setColumns({
        GridColumn::text(col("name"), k.nameCaption),
        GridColumn::text(col("lxr"), QStringLiteral("联系人")),
        GridColumn::text(col("tele"), QStringLiteral("联系电话")),
        GridColumn::text(k.typeCol, isSupplier(k) ? QStringLiteral("供货商类型") : QStringLiteral("客户类型")),
        GridColumn::text(QStringLiteral("z_name"), QStringLiteral("所属地区")),
        GridColumn::amount(k.shownBalance, k.amountCaption),
        GridColumn::text(col("address"), QStringLiteral("联系地址")),
        GridColumn::check(col("default"), k.defaultCaption),
        GridColumn::check(col("forbid"), QStringLiteral("禁用")),
        GridColumn::text(col("note"), QStringLiteral("备注")),
        GridColumn::hidden(col("sn")),
        GridColumn::hidden(col("jm")),
        GridColumn::hidden(QStringLiteral("id")),
    });
    m_grid->setFilterFields(m_book.searchColumns());
    TypedCharFilter::install(m_key);

    m_menu->addAction(QStringLiteral("增加(&T)"), this, &PartnerWindow::addPartner);
    m_menu->addAction(QStringLiteral("修改(&U)"), this, &PartnerWindow::modifyPartner);
    m_menu->addAction(QStringLiteral("删除(&V)"), this, &PartnerWindow::deletePartner);
    // The forbid action is checkable, so triggered delivers the toggled state as the argument of
    // setCurrentForbidden.
    m_forbid = m_menu->addAction(QStringLiteral("禁用(&W)"));
    m_forbid->setCheckable(true);
    connect(m_forbid, &QAction::triggered, this, &PartnerWindow::setCurrentForbidden);
    m_menu->addAction(QStringLiteral("查找(&X)"), this, &PartnerWindow::findPartners);
    m_menu->addAction(QStringLiteral("全部(&Y)"), this, &PartnerWindow::showAll);
    m_menu->addAction(QStringLiteral("打印(&Z)"), this, &PartnerWindow::printList);
    // Right before the menu opens, the check mark is synced with the current row's forbid cell, so
    // toggling it flips that row's actual state; it is unchecked when the list is empty.
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        m_forbid->setChecked(!m_grid->isEmpty() && m_grid->currentValue(m_book.column(QStringLiteral("forbid"))).toBool());
    });
    m_grid->setContextMenu(m_menu);

    auto *searchButton = button(this, "btnSearch", QStringLiteral("查询(F2)"));
    auto *hint = new QHBoxLayout;
    hint->addWidget(new QLabel(QStringLiteral("请输入%1的相关信息进行查询：").arg(isSupplier(k) ? QStringLiteral("供货商") : QStringLiteral("客户")), this));
    hint->addWidget(m_key, 1);
    hint->addWidget(searchButton);
    hint->addWidget(new QLabel(k.hintLine, this));

    auto *add = button(this, "btnAdd", QStringLiteral("增加"));
    auto *modify = button(this, "btnModify", QStringLiteral("修改"));
    auto *remove = button(this, "btnDelete", QStringLiteral("删除"));
    auto *print = button(this, "btnPrint", QStringLiteral("打印"));
    auto *find = button(this, "btnFind", QStringLiteral("查找"));
    auto *exportButton = button(this, "btnExport", QStringLiteral("导出"));
    auto *exit = button(this, "btnExit", QStringLiteral("退出"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {add, modify, remove, print, find, exportButton})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(exit);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(hint);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(1000, 560);

    connect(searchButton, &QPushButton::clicked, this, &PartnerWindow::quickSearch);
    connect(new QShortcut(QKeySequence(Qt::Key_F2), this), &QShortcut::activated, this, &PartnerWindow::quickSearch);
    connect(add, &QPushButton::clicked, this, &PartnerWindow::addPartner);
    connect(modify, &QPushButton::clicked, this, &PartnerWindow::modifyPartner);
    connect(m_grid, &DataGrid::rowDoubleClicked, this, &PartnerWindow::modifyPartner);
    connect(remove, &QPushButton::clicked, this, &PartnerWindow::deletePartner);
    connect(print, &QPushButton::clicked, this, &PartnerWindow::printList);
    connect(find, &QPushButton::clicked, this, &PartnerWindow::findPartners);
    connect(exportButton, &QPushButton::clicked, this, &PartnerWindow::exportList);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // The first load happens in the constructor, and showEvent loads again each time the window is
    // shown.
    reload();
}

void PartnerWindow::showEvent(QShowEvent *event)
{
    // Reloading on every show brings in changes made in other windows while this one was hidden.
    reload();
    QDialog::showEvent(event);
}

void PartnerWindow::showRows(Recordset *rows)
{
    m_grid->setRecordset(rows);
    m_grid->refresh();
    if (!m_grid->isEmpty())
        m_grid->selectViewRow(0);
}

void PartnerWindow::reload()
{
    // The shown balance is refreshed before the query, so the amount column reads the current
    // figures.
    m_book.refreshShownBalance();
    m_rows = books().query(m_book.listSql());
    showRows(&m_rows);
    // The typed key is applied again after the query, so a quick search survives reloads; a 查找
    // result is dropped, because showRows puts m_rows back.
    m_grid->setFilterText(m_book.searchKey(m_key->text()));
}

void PartnerWindow::quickSearch()
{
    // When the grid is showing the 查找 copy, the full rows are put back first, so the key is always
    // matched against every partner.
    if (m_grid->model()->recordset() != &m_rows)
        showRows(&m_rows);
    m_grid->setFilterText(m_book.searchKey(m_key->text()));
    if (!m_grid->isEmpty())
        m_grid->selectViewRow(0);
}

void PartnerWindow::showAll()
{
    // With the key cleared, quickSearch shows m_rows again with the filter built from empty text.
    m_key->clear();
    quickSearch();
}

void PartnerWindow::findPartners()
{
    PartnerSearchDialog dialog(m_book.kind(), this);
    if (runModal(&dialog) == QDialog::Accepted)
        applySearch(dialog.conditions());
}

void PartnerWindow::applySearch(const QList<QPair<QString, QString>> &conditions)
{
    // No filled field means no condition, so all partners are shown again.
    if (conditions.isEmpty()) {
        showAll();
        return;
    }
    // Every filled field must match: the rows that do are shown as a copy.
    std::vector<std::vector<QVariant>> kept;
    for (int r = 0; r < m_rows.recordCount(); ++r) {
        bool all = true;
        for (const auto &[suffix, text] : conditions) {
            const int col = m_rows.fieldIndex(m_book.column(suffix));
            // The test is a case-insensitive substring match on the cell text: conditions name
            // "zh" and tele "138" keep a row whose name is "ZHANG" and whose tele is "13800", and
            // drop it if either one fails.
            if (!m_rows.cellText(r, col).contains(text, Qt::CaseInsensitive)) {
                all = false;
                break;
            }
        }
        if (all) {
            std::vector<QVariant> row;
            for (int c = 0; c < m_rows.fieldCount(); ++c)
                row.push_back(m_rows.cell(r, c));
            kept.push_back(std::move(row));
        }
    }
    // The matched rows are copied with m_rows' fields into m_found, so locate and printing work on
    // the copy the same way as on m_rows.
    m_found = Recordset(nullptr, m_rows.fields(), std::move(kept));
    // The quick filter is cleared so it cannot narrow the 查找 result any further.
    m_grid->setFilterText(QString());
    showRows(&m_found);
}

bool PartnerWindow::locate(const QString &code)
{
    // The search runs over whichever recordset the grid shows, m_rows or m_found, and selects the
    // first row whose sn cell equals the code.
    Recordset *rows = m_grid->model()->recordset();
    if (!rows)
        return false;
    const int col = rows->fieldIndex(m_book.column(QStringLiteral("sn")));
    for (int r = 0; r < rows->recordCount(); ++r) {
        if (rows->cellText(r, col) == code) {
            m_grid->selectSourceRow(r);
            return true;
        }
    }
    return false;
}

void PartnerWindow::addPartner()
{
    PartnerDialog dialog(m_book, QString(), this);
    // A cancelled dialog changes nothing, so only an accepted one reloads the list and selects the
    // new partner.
    if (runModal(&dialog) != QDialog::Accepted)
        return;
    reload();
    locate(dialog.savedCode());
}

void PartnerWindow::modifyPartner()
{
    if (m_grid->isEmpty())
        return;
    // The code is read before the reload, because the reload selects the first row and locate then
    // brings back the edited partner.
    const QString code = m_grid->currentText(m_book.column(QStringLiteral("sn")));
    PartnerDialog dialog(m_book, code, this);
    runModal(&dialog);
    // The list is reloaded whether the dialog was accepted or cancelled.
    reload();
    locate(code);
}

void PartnerWindow::deletePartner()
{
    if (m_grid->isEmpty())
        return;
    const QString code = m_grid->currentText(m_book.column(QStringLiteral("sn")));
    // The same two-step check as the type list: a failure stops with its message, and a question
    // needs a yes before remove runs.
    const MasterResult check = m_book.checkDelete(code);
    if (!check) {
        showMsg(check.message, this);
        return;
    }
    if (!check.question.isEmpty() && !askYesNo(check.question, this))
        return;
    const MasterResult r = m_book.remove(code);
    if (!r)
        showMsg(r.message, this);
    reload();
}

void PartnerWindow::setCurrentForbidden(bool forbidden)
{
    if (m_grid->isEmpty())
        return;
    // The code is captured before the reload so the same partner can be selected again after its
    // forbid flag changes.
    const QString code = m_grid->currentText(m_book.column(QStringLiteral("sn")));
    m_book.setForbidden(code, forbidden);
    reload();
    locate(code);
}

void PartnerWindow::exportList()
{
    // The list caption is passed along with the grid for the export.
    GridExporter::exportGrid(m_grid, this, m_book.kind().listCaption);
}

void PartnerWindow::printList()
{
    // The rows as the grid shows them: the quick search's filter or the 查找 result.
    if (std::optional<Report> report = ReportFiles::gridList(
            isSupplier(m_book.kind()) ? builtinlists::supplierList() : builtinlists::customerList(), *m_grid))
        report->preview(this);
}

} // namespace jxc
