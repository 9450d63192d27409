/*
 * Provides one list window and one entry dialog shared by the colour, unit, shelf and department
 * dictionaries. DictionaryConfig::of supplies each kind's object names, captions and behaviour
 * flags, and a CodeList holds the kind's SQL and writers. The list window loads rows through the
 * list's SQL into a Recordset shown by a DataGrid, opens CodeEntryDialog to add or rename a row,
 * and reloads and reselects after each change. When both an opener and a hand-back callback were
 * given, choosing, adding a colour or unit, and deleting pass the current row's name back.
 */
#include "master/ui/code_list_window.h"

#include "db/datamodule.h"
#include "master/ui/modal_runner.h"
#include "ui/data_grid.h"
#include "ui/message_service.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace jxc {

DictionaryConfig DictionaryConfig::of(DictionaryKind kind)
{
    DictionaryConfig c;
    switch (kind) {
    case DictionaryKind::Colour:
        c.list = CodeList::colours();
        c.windowName = QStringLiteral("TF_Color");
        c.entryName = QStringLiteral("TF_Color_Add");
        c.entryCaption = QStringLiteral("颜色");
        c.codeCaption = QStringLiteral("编号");
        c.nameCaption = QStringLiteral("颜色名称");
        c.handBackNewRow = true;
        break;
    case DictionaryKind::Unit:
        c.list = CodeList::units();
        c.windowName = QStringLiteral("TF_Dwgl");
        c.entryName = QStringLiteral("TF_Dwgl_Add");
        c.entryCaption = QStringLiteral("增加单位");
        c.codeCaption = QStringLiteral("编号");
        c.nameCaption = QStringLiteral("单位名称");
        c.handBackNewRow = true;
        break;
    case DictionaryKind::Shelf:
        c.list = CodeList::shelves();
        c.windowName = QStringLiteral("TF_HJxx");
        c.entryName = QStringLiteral("TF_Hjxx_Add");
        c.entryCaption = QStringLiteral("增加货架信息");
        c.codeCaption = QStringLiteral("货架编号");
        c.nameCaption = QStringLiteral("货架名称");
        c.keepsText = true;
        break;
    case DictionaryKind::Department:
        c.list = CodeList::departments();
        c.windowName = QStringLiteral("TF_Dept");
        c.entryName = QStringLiteral("TF_Dept_Sele");
        c.entryCaption = QStringLiteral("部门信息");
        c.codeCaption = QStringLiteral("部门编号");
        c.nameCaption = QStringLiteral("部门名称");
        c.keepsText = true;
        c.canModify = true;
        c.handBackAfterDelete = false;
        break;
    }
    return c;
}

namespace {

// What the entry boxes that keep their text typed last, per dictionary.
QHash<QString, QString> &lastTexts()
{
    // A function-local static, shared by every entry dialog for the life of the program and keyed
    // by the dialog's entryName, so each dictionary remembers its own text.
    static QHash<QString, QString> texts;
    return texts;
}

} // namespace

CodeEntryDialog::CodeEntryDialog(DictionaryConfig config, QString code, const QString &name, QWidget *parent)
    : QDialog(parent)
    , m_config(std::move(config))
    , m_code(std::move(code))
    , m_name(new QLineEdit(this))
{
    setObjectName(m_config.entryName);
    setWindowTitle(m_config.entryCaption);
    m_name->setObjectName(QStringLiteral("tname"));
    // A maximum length of 0 or less leaves the line edit's default limit.
    if (m_config.list.kind().maxLength > 0)
        m_name->setMaxLength(m_config.list.kind().maxLength);
    // When modifying, the box shows the row's current name. When adding to a dictionary that keeps
    // text, it shows the last text saved there. Otherwise it starts empty.
    if (!m_code.isEmpty())
        m_name->setText(name);
    else if (m_config.keepsText)
        m_name->setText(lastTexts().value(m_config.entryName));

    auto *save = button(this, "btnSave", QStringLiteral("保存(F5)"));
    auto *exit = button(this, "btnExit", QStringLiteral("退出(Esc)"));
    connect(save, &QPushButton::clicked, this, &CodeEntryDialog::save);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this, &CodeEntryDialog::save);

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(m_config.list.kind().nameCaption, this));
    row->addWidget(m_name);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
}

void CodeEntryDialog::save()
{
    const QString typed = m_name->text();
    // An empty m_code means add, and any other code renames that row. The list's writers do the
    // validation, so a refusal leaves the dialog open with focus back on the box.
    const MasterResult r = m_code.isEmpty() ? m_config.list.add(typed) : m_config.list.modify(m_code, typed);
    if (!r) {
        showMsg(r.message, this);
        m_name->setFocus();
        return;
    }
    // Only successful adds are remembered. Example: saving shelf "A1" makes the next shelf entry
    // dialog open with "A1".
    if (m_config.keepsText && m_code.isEmpty())
        lastTexts().insert(m_config.entryName, typed);
    // r.value is kept as the saved code, which addRow uses to reselect the row.
    m_saved = r.value;
    accept();
}

CodeListWindow::CodeListWindow(DictionaryKind kind, QString opener, HandBack handBack, QWidget *parent)
    : QDialog(parent)
    , m_config(DictionaryConfig::of(kind))
    , m_opener(std::move(opener))
    , m_handBack(std::move(handBack))
    , m_grid(new DataGrid(this))
{
    setObjectName(m_config.windowName);
    setWindowTitle(m_config.list.kind().caption);
    m_grid->setObjectName(QStringLiteral("grid"));
    const CodeListKind &k = m_config.list.kind();
    m_grid->setColumns({GridColumn::text(k.codeCol, m_config.codeCaption), GridColumn::text(k.nameCol, m_config.nameCaption)});

    auto *buttons = new QHBoxLayout;
    auto *add = button(this, "btnAdd", QStringLiteral("增加"));
    connect(add, &QPushButton::clicked, this, &CodeListWindow::addRow);
    buttons->addWidget(add);
    if (m_config.canModify) {
        auto *modify = button(this, "btnModify", QStringLiteral("修改"));
        connect(modify, &QPushButton::clicked, this, &CodeListWindow::modifyRow);
        buttons->addWidget(modify);
    }
    auto *remove = button(this, "btnDelete", QStringLiteral("删除"));
    auto *ok = button(this, "btnOK", QStringLiteral("确定"));
    auto *exit = button(this, "btnExit", QStringLiteral("退出"));
    connect(remove, &QPushButton::clicked, this, &CodeListWindow::deleteRow);
    connect(ok, &QPushButton::clicked, this, &CodeListWindow::choose);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &DataGrid::rowDoubleClicked, this, &CodeListWindow::choose);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(exit);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    resize(420, 360);
    reload();
}

void CodeListWindow::showEvent(QShowEvent *event)
{
    // The list reloads on every show, so rows changed by another window appear.
    reload();
    QDialog::showEvent(event);
}

void CodeListWindow::reload()
{
    // The grid is given a pointer to m_rows, so the recordset is replaced first and then handed to
    // the grid again before refreshing.
    m_rows = F_DataModule->ADOConn.query(m_config.list.listSql());
    m_grid->setRecordset(&m_rows);
    m_grid->refresh();
    if (!m_grid->isEmpty())
        m_grid->selectViewRow(0);
}

QString CodeListWindow::currentName() const
{
    return m_grid->currentText(m_config.list.kind().nameCol);
}

void CodeListWindow::selectCode(const QString &code)
{
    // Searches the recordset's source rows and selects by source index, not by the view row index
    // that selectViewRow takes.
    const int col = m_rows.fieldIndex(m_config.list.kind().codeCol);
    for (int r = 0; r < m_rows.recordCount(); ++r) {
        if (m_rows.cellText(r, col) == code) {
            m_grid->selectSourceRow(r);
            return;
        }
    }
}

void CodeListWindow::handBackCurrent()
{
    // Handing back needs both a callback and a non-empty opener. A window opened with neither only
    // edits the dictionary.
    if (m_handBack && !m_opener.isEmpty())
        m_handBack(currentName());
}

void CodeListWindow::addRow()
{
    CodeEntryDialog dialog(m_config, QString(), QString(), this);
    if (runModal(&dialog) != QDialog::Accepted)
        return;
    reload();
    // For colours and units, the selection below replaces this one with view row 0.
    selectCode(dialog.savedCode());
    if (m_config.handBackNewRow) {
        // The list is ordered newest first: the first row is the one just added.
        m_grid->selectViewRow(0);
        handBackCurrent();
    }
}

void CodeListWindow::modifyRow()
{
    if (m_grid->isEmpty())
        return;
    const QString code = m_grid->currentText(m_config.list.kind().codeCol);
    CodeEntryDialog dialog(m_config, code, currentName(), this);
    if (runModal(&dialog) != QDialog::Accepted)
        return;
    reload();
    selectCode(code);
}

void CodeListWindow::deleteRow()
{
    if (m_grid->isEmpty())
        return;
    const QString code = m_grid->currentText(m_config.list.kind().codeCol);
    // The check can refuse the delete (message) or ask first (question).
    const MasterResult check = m_config.list.checkDelete(code);
    if (!check) {
        showMsg(check.message, this);
        return;
    }
    if (!check.question.isEmpty() && !askYesNo(check.question, this))
        return;
    const MasterResult r = m_config.list.remove(code);
    if (!r) {
        showMsg(r.message, this);
        return;
    }
    reload();
    // After reload the first row is selected, so its name is handed back when any row remains.
    // Departments skip this.
    if (m_config.handBackAfterDelete && !m_grid->isEmpty())
        handBackCurrent();
}

void CodeListWindow::choose()
{
    // 确定 closes the window even on an empty list, in which case nothing is handed back.
    if (!m_grid->isEmpty())
        handBackCurrent();
    accept();
}

} // namespace jxc
