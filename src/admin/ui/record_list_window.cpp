/*
 * Base for administration list windows that show one named shared query in a grid and edit its
 * rows through dialogs. Each time the window shows, the query is reopened with freshly built SQL,
 * and it is closed again when the window finishes. Subclasses supply add, modify and delete
 * through the pure virtual click handlers. Deleting runs a check step and then a remove step, both
 * keyed by the current row's key field.
 */
#include "admin/ui/record_list_window.h"

#include "admin/ui/admin_widgets.h"
#include "db/datamodule.h"
#include "db/sql_error.h"
#include "master/ui/modal_runner.h"
#include "ui/data_grid.h"
#include "ui/message_service.h"

#include <QPushButton>

namespace jxc {

RecordListWindow::RecordListWindow(const QString &name, const QString &caption, QString queryName, QString keyField,
                                   std::function<QString()> listSql, QWidget *parent)
    : QDialog(parent)
    , m_grid(new DataGrid(this))
    , m_btnAdd(button(this, "btnAdd", QStringLiteral("增加")))
    , m_btnModi(button(this, "btnModi", QStringLiteral("修改")))
    , m_btnDelete(button(this, "btnDelete", QStringLiteral("删除")))
    , m_btnExit(button(this, "btnExit", QStringLiteral("退出")))
    , m_queryName(std::move(queryName))
    , m_keyField(std::move(keyField))
    , m_listSql(std::move(listSql))
{
    setObjectName(name);
    setWindowTitle(caption);
    m_grid->setObjectName(QStringLiteral("grid"));
    connect(m_btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(m_btnModi, &QPushButton::clicked, this, [this] { btnModiClick(); });
    connect(m_btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(m_btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &DataGrid::rowDoubleClicked, this, [this] { btnModiClick(); });
}

void RecordListWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void RecordListWindow::done(int r)
{
    // The query is shared through the data module, so it is closed on every way out (accept or
    // reject) before the dialog finishes.
    F_DataModule->query(m_queryName).close();
    QDialog::done(r);
}

void RecordListWindow::FormActivate()
{
    reload();
}

void RecordListWindow::reload(const QString &select)
{
    try {
        Query &q = F_DataModule->query(m_queryName);
        // listSql is called on each reload, so the SQL can reflect state that changed after the
        // window opened. The grid is rebound before the refresh so that it reads the reopened
        // rows.
        openQuery(q, m_listSql());
        m_grid->setQuery(&q);
        m_grid->refresh();
        selectRow(m_grid, q.rs(), m_keyField, select);
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
    }
}

QString RecordListWindow::currentKey() const
{
    return m_grid->currentSourceRow() < 0 ? QString() : m_grid->currentText(m_keyField);
}

void RecordListWindow::deleteCurrent(const Step &check, const Step &remove)
{
    const QString key = currentKey();
    if (key.isEmpty())
        return;
    try {
        const MasterResult asked = check(key);
        if (!asked) {
            showMsg(asked.message, this);
            return;
        }
        if (!askYesNo(asked.question, this))
            return;
        // The list is reloaded after any confirmed removal attempt, refused or not. No key is
        // passed, so the selection falls back to the first row.
        if (const MasterResult r = remove(key); !r)
            showMsg(r.message, this);
        reload();
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
    }
}

} // namespace jxc
