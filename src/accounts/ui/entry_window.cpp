/*
 * Provides the list window for one kind of account entry and the modal dialog that adds or
 * modifies one entry. EntryWindow reads the kind's entries for the range and partner set in its
 * RangePartnerBar into m_rows and shows them in the grid. It opens an EntryDialog to add or modify
 * an entry, and after an accepted dialog it searches again and reselects the saved row by id.
 * EntryDialog starts blank for a partner code, or loads an existing row by id, and passes its
 * fields to AccountEntries, which reports a failure through a MasterResult message. Deleting asks
 * first, then searches again whether or not the removal succeeded.
 */
#include "accounts/ui/entry_window.h"

#include "accounts/ui/money_columns.h"
#include "accounts/ui/money_prints.h"
#include "accounts/ui/range_partner_bar.h"
#include "master/ui/modal_runner.h"
#include "ui/date_input.h"
#include "ui/data_grid.h"
#include "ui/date_range_edit.h"
#include "ui/grid_exporter.h"
#include "ui/message_service.h"
#include "ui/number_edit.h"
#include "ui/partner_picker.h"
#include "ui/typed_char_filter.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace jxc {

namespace {

// A display-only field that Tab skips, so focus moves only between the editable fields.
QLineEdit *readOnly(QWidget *parent, const char *name)
{
    QLineEdit *e = lineEdit(parent, name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// A partner type of "kh" selects the customer picker; any other type selects the supplier picker.
PartnerConfig pickerConfig(const EntryKindSpec &k)
{
    return k.partner.type == u"kh" ? PartnerConfig::customer() : PartnerConfig::supplier();
}

} // namespace

// ---------------------------------------------------------------- the entry dialog

EntryDialog::EntryDialog(EntryKind kind, const QString &partner, qint64 rowId, QWidget *parent)
    : QDialog(parent)
    , m_entries(kind)
    , m_partner(partner)
    , m_rowId(rowId)
    , m_name(readOnly(this, "tname"))
    , m_balance(readOnly(this, "tye"))
    , m_number(readOnly(this, "tdjh"))
    , m_note(lineEdit(this, "tnote"))
    , m_date(new DateInput(this))
    , m_amount(new NumberEdit(NumberEdit::Kind::Amount, this))
{
    const EntryKindSpec &k = m_entries.kind();
    setObjectName(k.windowName + QStringLiteral("_Sele"));
    setWindowTitle(adding() ? k.addCaption : k.modifyCaption);
    m_date->setObjectName(QStringLiteral("tdate"));
    DateRangeEdit::setUpDateEdit(m_date);
    m_amount->setObjectName(QStringLiteral("tje"));
    // The note is capped at 64 characters and its typed characters pass through TypedCharFilter.
    m_note->setMaxLength(64);
    TypedCharFilter::install(m_note);
    m_balance->setAlignment(Qt::AlignRight);

    auto *group = new QGroupBox(k.groupCaption, this);
    auto *groupForm = new QFormLayout(group);
    groupForm->addRow(k.partnerCaption + QStringLiteral("："), m_name);
    groupForm->addRow(k.balanceLabel, m_balance);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("单据编号："), m_number);
    form->addRow(QStringLiteral("开单日期："), m_date);
    form->addRow(k.amountLabel, m_amount);
    form->addRow(QStringLiteral("备注："), m_note);

    auto *ok = button(this, "btnOK", QStringLiteral("确定(F5)"));
    auto *exit = button(this, "btnExit", QStringLiteral("退出(Esc)"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(380);
    connect(ok, &QPushButton::clicked, this, &EntryDialog::save);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    if (adding()) {
        // What the entry would get now; the save draws it again and the list shows what it got.
        m_number->setText(m_entries.shownNumber());
        m_date->setDate(QDate::currentDate());
        m_amount->setValue(0);
    } else if (const std::optional<EntryRecord> e = m_entries.find(rowId)) {
        // When modifying, the caller passes no code, so the partner comes from the stored row.
        m_partner = e->partner;
        m_number->setText(e->number);
        // Only the first ten characters are parsed, which drops any time part stored with the
        // date.
        m_date->setDate(QDate::fromString(e->date.left(10), QStringLiteral("yyyy-MM-dd")));
        m_amount->setValue(e->amount);
        m_note->setText(e->note);
    }
    m_name->setText(m_entries.partnerName(m_partner));
    // Uses the amount editor's decimals, so with 2 decimals a balance of 1234.5 shows as
    // "1234.50".
    m_balance->setText(QString::number(m_entries.partnerBalance(m_partner), 'f', m_amount->decimals()));
    m_amount->setFocus();
    m_amount->selectAll();
}

// On failure the dialog stays open with the message shown and focus back on the amount. On success
// the returned id is kept for the caller, and the dialog is accepted.
bool EntryDialog::save()
{
    const EntryInput in{m_partner, m_date->date().toString(QStringLiteral("yyyy-MM-dd")), m_amount->value(), m_note->text()};
    const MasterResult r = adding() ? m_entries.add(in) : m_entries.modify(m_rowId, in);
    if (!r) {
        showMsg(r.message, this);
        m_amount->setFocus();
        return false;
    }
    // addEntry reads this through savedId() to reselect the new row after searching again.
    m_saved = r.value.toLongLong();
    accept();
    return true;
}

void EntryDialog::keyPressEvent(QKeyEvent *event)
{
    // F5 acts like the OK button, including staying open when the save fails.
    if (event->key() == Qt::Key_F5) {
        save();
        return;
    }
    QDialog::keyPressEvent(event); // Esc closes
}

// ---------------------------------------------------------------- the list window

EntryWindow::EntryWindow(EntryKind kind, QWidget *parent)
    : QDialog(parent)
    , m_entries(kind)
    , m_grid(new DataGrid(this))
{
    const EntryKindSpec &k = m_entries.kind();
    setObjectName(k.windowName);
    setWindowTitle(k.caption);
    m_bar = new RangePartnerBar(pickerConfig(k), k.pickerFilter, this);

    m_grid->setObjectName(QStringLiteral("grid"));
    using namespace moneycolumns;
    GridColumns columns{sized(GridColumn::text(QStringLiteral("gl_djh"), QStringLiteral("单据编号")), kNumber),
                        sized(GridColumn::date(QStringLiteral("k_rq"), QStringLiteral("开单日期")), kDate),
                        sized(GridColumn::text(k.partner.prefix + QStringLiteral("_name"), k.partnerCaption), kName),
                        sized(GridColumn::amount(k.amountColumn(), k.amountCaption, true), kAmount)};
    // The payment-method column appears only for kinds that give it a caption.
    if (!k.fkfsCaption.isEmpty())
        columns << sized(GridColumn::text(QStringLiteral("k_fkfs"), k.fkfsCaption), kText);
    // id stays hidden but is read by modify, delete and locate to identify the current row.
    columns << sized(GridColumn::text(QStringLiteral("a_name"), QStringLiteral("操作员")), kText)
            << sized(GridColumn::text(QStringLiteral("k_note"), QStringLiteral("备注")), kNote)
            << GridColumn::hidden(QStringLiteral("id")) << GridColumn::hidden(QStringLiteral("k_ghskh"));
    m_grid->setColumns(columns);

    auto *add = button(this, "btnAdd", QStringLiteral("增加"));
    auto *modify = button(this, "btnModify", QStringLiteral("修改"));
    auto *remove = button(this, "btnDelete", QStringLiteral("删除"));
    auto *print = button(this, "btnPrint", QStringLiteral("打印"));
    auto *exportButton = button(this, "btnExport", QStringLiteral("导出"));
    auto *exit = button(this, "btnExit", QStringLiteral("退出"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {add, modify, remove, print, exportButton})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(exit);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    // The picker gets its own row under the bar rather than sitting inside it.
    layout->addWidget(m_bar->picker());
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(960, 560);

    connect(m_bar, &RangePartnerBar::searchRequested, this, &EntryWindow::search);
    connect(add, &QPushButton::clicked, this, &EntryWindow::addEntry);
    connect(modify, &QPushButton::clicked, this, &EntryWindow::modifyEntry);
    connect(m_grid, &DataGrid::rowDoubleClicked, this, &EntryWindow::modifyEntry);
    connect(remove, &QPushButton::clicked, this, &EntryWindow::deleteEntry);
    connect(print, &QPushButton::clicked, this, &EntryWindow::printList);
    connect(exportButton, &QPushButton::clicked, this, &EntryWindow::exportList);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void EntryWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show made by the program resets the range and searches again. A spontaneous show from
    // the window system, such as restoring from minimised, keeps the user's rows.
    if (!event->spontaneous())
        activate();
}

void EntryWindow::activate()
{
    m_bar->reset();
    search();
}

// The grid holds a pointer to m_rows, so m_rows must stay alive and unreplaced while the grid
// shows it. The first row is selected whenever there is one.
void EntryWindow::search()
{
    m_rows = m_entries.list(m_bar->from(), m_bar->to(), m_bar->searchCode());
    m_grid->setRecordset(&m_rows);
    m_grid->refresh();
    if (!m_grid->isEmpty())
        m_grid->selectViewRow(0);
}

// Scans every row and selects each one that matches, so the last match wins. If the id is not in
// the range, the selection search() made is kept.
void EntryWindow::locate(qint64 id)
{
    const int col = m_rows.fieldIndex(QStringLiteral("id"));
    for (int r = 0; r < m_rows.recordCount(); ++r)
        if (m_rows.cell(r, col).toLongLong() == id)
            m_grid->selectSourceRow(r);
}

void EntryWindow::addEntry()
{
    // Adding needs a partner chosen in the bar; without one, only the kind's message is shown.
    const QString partner = m_bar->chosenCode();
    if (partner.isEmpty()) {
        showMsg(kind().noPartner, this);
        return;
    }
    // A row id of 0 is what makes the dialog add instead of modify.
    EntryDialog dialog(kind().kind, partner, 0, this);
    if (runModal(&dialog) != QDialog::Accepted)
        return;
    search();
    locate(dialog.savedId());
}

void EntryWindow::modifyEntry()
{
    if (m_grid->isEmpty() || m_grid->currentSourceRow() < 0)
        return;
    const qint64 id = m_grid->currentValue(QStringLiteral("id")).toLongLong();
    // The partner code is left empty because the dialog takes the partner from the row it loads.
    EntryDialog dialog(kind().kind, QString(), id, this);
    if (runModal(&dialog) != QDialog::Accepted)
        return;
    search();
    locate(id);
}

void EntryWindow::deleteEntry()
{
    if (m_grid->isEmpty() || m_grid->currentSourceRow() < 0)
        return;
    if (!askYesNo(kind().deleteQuestion, this))
        return;
    // A failed removal is only reported; the list is searched again either way.
    const MasterResult r = m_entries.remove(m_grid->currentValue(QStringLiteral("id")).toLongLong());
    if (!r)
        showMsg(r.message, this);
    search();
}

void EntryWindow::printList()
{
    // If no report could be built, nothing is previewed.
    if (std::optional<Report> report = entryListReport(kind(), *m_grid, m_bar->from(), m_bar->to()))
        report->preview(this);
}

void EntryWindow::exportList()
{
    GridExporter::exportGrid(m_grid, this, kind().caption);
}

void EntryWindow::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // The bar gets the first chance at each key; only keys it leaves unhandled go further.
    if (m_bar->handleKey(key))
        return;
    // Return and Enter are swallowed so QDialog's default-button handling never fires.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return; // no default button to press
    QDialog::keyPressEvent(event); // Esc closes
}

} // namespace jxc
