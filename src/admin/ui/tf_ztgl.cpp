/*
 * Manages the registered account sets. TF_Ztgl lists the rows of jxc_xtzt through the data
 * module's shared query named QueryXtzt, and opens the other dialogs modally on the selected row.
 * TF_Ztgl_Edit adds or modifies a set. TF_Ztgl_Copy backs a set up to a folder or restores it from
 * a file, showing progress on its bar. TF_Ztgl_Kept lists and drops the originals that a restore
 * kept. TF_Ztgl opens its set connection on every show and closes the query and the connection in
 * done. The list is reloaded after add, modify and delete, but not after backup or restore.
 */
#include "admin/ui/tf_ztgl.h"

#include "admin/account_sets.h"
#include "admin/kept_sets.h"
#include "admin/ui/admin_widgets.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "db/sql_error.h"
#include "master/ui/modal_runner.h"
#include "ui/data_grid.h"
#include "ui/message_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QHeaderView>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace jxc {

TF_Ztgl_Edit::TF_Ztgl_Edit(QString sn, const QString &name, const QString &note, QWidget *parent)
    : QDialog(parent)
    , m_sn(std::move(sn))
    , m_name(lineEdit(this, "tname"))
    , m_note(lineEdit(this, "tnote"))
{
    // An empty code selects add mode, which also sets the object name and the title.
    const bool adding = m_sn.isEmpty();
    setObjectName(adding ? QStringLiteral("TF_Ztgl_Add") : QStringLiteral("TF_Ztgl_Modi"));
    setWindowTitle(adding ? QStringLiteral("建立新帐套") : QStringLiteral("修改帐套"));
    m_name->setText(name);
    m_note->setText(note);
    m_name->setMaxLength(64);
    m_note->setMaxLength(200);
    // The built-in set keeps its name and note.
    m_name->setEnabled(m_sn != u"100001");
    m_note->setEnabled(m_sn != u"100001");
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("帐套名称："), m_name);
    form->addRow(QStringLiteral("帐套备注："), m_note);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // The OK side of okCancel runs btnOKClick.
    layout->addLayout(okCancel(this, "btnCancel", QStringLiteral("取消(Esc)"), [this] { btnOKClick(); }));
    resize(420, 150);
}

void TF_Ztgl_Edit::btnOKClick()
{
    // The built-in set is accepted unchanged without any call to the admin layer, so its disabled
    // fields are never written.
    if (m_sn == u"100001") {
        accept();
        return;
    }
    try {
        // An empty code adds a set; any other code modifies that set with the entered name and
        // note.
        const admin::SetResult r = m_sn.isEmpty() ? admin::addSet(m_name->text(), m_note->text())
                                                  : admin::modifySet(m_sn, m_name->text(), m_note->text());
        if (!r.ok()) {
            showMsg(r.error, this);
            // A refused add or modify shows its reason and leaves the dialog open for another try.
            return;
        }
        accept();
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
    }
}

TF_Ztgl_Copy::TF_Ztgl_Copy(bool restore, QString sn, const QString &name, const QString &note, QWidget *parent)
    : QDialog(parent)
    , m_restore(restore)
    , m_sn(std::move(sn))
    , m_path(lineEdit(this, "tPath"))
    , m_progress(new QProgressBar(this))
{
    setObjectName(restore ? QStringLiteral("TF_Ztgl_Restore") : QStringLiteral("TF_Ztgl_BackUp"));
    setWindowTitle(restore ? QStringLiteral("从备份文件恢复帐套数据") : QStringLiteral("帐套数据备份到文件"));
    m_progress->setObjectName(QStringLiteral("progressBar"));
    // The bar starts at 0 and moves only through the callback made in btnOKClick.
    m_progress->setValue(0);
    auto *group = new QGroupBox(QStringLiteral("帐套信息"), this);
    auto *ztname = new QLabel(name, group);
    ztname->setObjectName(QStringLiteral("ztname"));
    auto *ztnote = new QLabel(note, group);
    ztnote->setObjectName(QStringLiteral("ztnote"));
    auto *info = new QFormLayout(group);
    info->addRow(QStringLiteral("帐套名称："), ztname);
    info->addRow(QStringLiteral("帐套备注："), ztnote);
    auto *browse = button(this, "btnPath", QStringLiteral("浏览..."));
    connect(browse, &QPushButton::clicked, this, [this] {
        // A restore picks one backup file, and a backup picks a target folder; cancelling either
        // chooser leaves the path as it was.
        const QString chosen = m_restore ? askOpenFile(this, QStringLiteral("选择备份文件"), QString())
                                         : QFileDialog::getExistingDirectory(this, QStringLiteral("选择备份目录"));
        if (!chosen.isEmpty())
            m_path->setText(QDir::toNativeSeparators(chosen));
    });
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("备份位置："), this));
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(browse);
    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(new QLabel(QStringLiteral("备份进度："), this));
    progressRow->addWidget(m_progress, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(pathRow);
    layout->addLayout(progressRow);
    layout->addLayout(okCancel(this, "btnExit", QStringLiteral("退出(Esc)"), [this] { btnOKClick(); }));
    resize(480, 220);
}

void TF_Ztgl_Copy::btnOKClick()
{
    // Surrounding blanks are trimmed, so a path made only of spaces counts as empty.
    const QString path = m_path->text().trimmed();
    if (path.isEmpty()) {
        showMsg(m_restore ? QStringLiteral("恢复路径必须填写！") : QStringLiteral("备份路径必须填写！"), this);
        return;
    }
    // followOnBar turns the bar into the callback that the copy functions report to.
    const admin::CopyProgress progress = followOnBar(m_progress);
    try {
        if (m_restore) {
            // The chosen file is checked with the database password before anything is asked. A
            // non-empty answer is the reason the file cannot be restored, and it is shown under
            // the refusal.
            const QString check = admin::checkChosenFile(path, F_DataModule->settings().databasePassword);
            if (!check.isEmpty()) {
                showMsg(QStringLiteral("所选文件不是本系统的帐套文件，不能恢复！\r\n") + check, this);
                return;
            }
            // The question comes only after the file has passed the check; answering no leaves the
            // dialog open.
            if (!askYesNo(QStringLiteral("恢复将用所选文件中的数据替换该帐套的全部数据，\r\n原帐套文件将以带日期的名称保留。\r\n\r\n确定要恢复吗？"), this))
                return;
        }
        const admin::OtherSetQuestion ask([this](const QString &backup, const QString &replaced) {
            return askYesNo(admin::otherSetQuestion(backup, replaced), this);
        });
        // A restore also gets the session's current set database name; a backup gets only the set
        // code, the path and the progress.
        const admin::SetResult r = m_restore ? admin::restoreRegisteredSet(m_sn, path, session().ztDbName, progress)
                                             : admin::backupRegisteredSet(m_sn, path, progress);
        if (!r.ok()) {
            // A failure puts the bar back to 0, so a retry starts from an empty bar.
            m_progress->setValue(0);
            showMsg(r.error, this);
            return;
        }
        // After a restore, r.value names the file that the replaced set was kept as.
        showMsg(m_restore ? QStringLiteral("恢复完成！\r\n原帐套文件保留为：") + r.value : QStringLiteral("备份完成！"), this);
        accept();
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
    }
}

TF_Ztgl_Kept::TF_Ztgl_Kept(QWidget *parent)
    : QDialog(parent)
    , m_list(new QTableWidget(0, 4, this))
{
    setObjectName(QStringLiteral("TF_Ztgl_Kept"));
    setWindowTitle(QStringLiteral("恢复时保留的原帐套"));
    m_list->setObjectName(QStringLiteral("grid"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("保留的帐套"), QStringLiteral("原帐套"), QStringLiteral("恢复时间"),
                                       QStringLiteral("使用中")});
    // The list is read-only and selects one whole row at a time, which btnDropClick relies on to
    // find its name in column 0.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_list->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_list->horizontalHeader()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    m_list->verticalHeader()->hide();
    auto *hint = new QLabel(QStringLiteral("恢复帐套时，被替换的原帐套以带日期的名称保留在这里；确认不再需要后可以删除。"), this);
    hint->setWordWrap(true);
    auto *drop = button(this, "btnDrop", QStringLiteral("删除"));
    auto *exit = button(this, "btnExit", QStringLiteral("退出(Esc)"));
    connect(drop, &QPushButton::clicked, this, &TF_Ztgl_Kept::btnDropClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(drop);
    buttons->addStretch();
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(640, 320);
    // The list is filled once on construction and again after each drop.
    reload();
}

void TF_Ztgl_Kept::reload()
{
    // Clearing first means a failed read leaves an empty list rather than stale rows.
    m_list->setRowCount(0);
    try {
        const QVector<admin::KeptSet> kept = admin::keptSets(F_DataModule->settings());
        m_list->setRowCount(int(kept.size()));
        for (int r = 0; r < kept.size(); ++r) {
            const admin::KeptSet &k = kept[r];
            // The four cells follow the header order, and inUse becomes 是 or 否.
            const QString cells[] = {k.name, k.of, k.when, k.inUse ? QStringLiteral("是") : QStringLiteral("否")};
            for (int c = 0; c < 4; ++c)
                m_list->setItem(r, c, new QTableWidgetItem(cells[c]));
        }
        // The first row is selected, so 删除 has a target without a click.
        if (!kept.isEmpty())
            m_list->selectRow(0);
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
    }
}

void TF_Ztgl_Kept::btnDropClick()
{
    const int row = m_list->currentRow();
    // Nothing happens when no row is current or its first cell is missing.
    if (row < 0 || !m_list->item(row, 0))
        return;
    const QString name = m_list->item(row, 0)->text();
    if (!askYesNo(QStringLiteral("删除保留的原帐套“%1”后不能再找回，\r\n\r\n确定要删除吗？").arg(name), this))
        return;
    try {
        admin::dropKeptSet(F_DataModule->settings(), name);
    } catch (const SqlError &e) {
        showMsg(e.message(), this);
    }
    // The list is reloaded even after a failed drop, so it shows the kept sets that are left.
    reload();
}

TF_Ztgl::TF_Ztgl(QWidget *parent)
    : QDialog(parent)
    , m_grid(new DataGrid(this))
{
    setObjectName(QStringLiteral("TF_Ztgl"));
    setWindowTitle(QStringLiteral("帐套管理"));
    m_grid->setObjectName(QStringLiteral("grid"));
    // zt_dbname is hidden but is still read through current(), to compare it with the session's
    // set database.
    m_grid->setColumns({GridColumn::text(QStringLiteral("zt_sn"), QStringLiteral("编号")),
                        GridColumn::text(QStringLiteral("zt_name"), QStringLiteral("帐套名称")),
                        GridColumn::check(QStringLiteral("zt_default"), QStringLiteral("默认帐套")),
                        GridColumn::check(QStringLiteral("zt_forbid"), QStringLiteral("是否禁用")),
                        GridColumn::text(QStringLiteral("zt_note"), QStringLiteral("备注")),
                        GridColumn::hidden(QStringLiteral("zt_dbname"))});
    // The footer counts the names and labels the code column as the total.
    m_grid->setFooterCountField(QStringLiteral("zt_name"));
    m_grid->setFooterText(QStringLiteral("zt_sn"), QStringLiteral("合计:"));
    // A double click on a row acts like 修改.
    connect(m_grid, &DataGrid::rowDoubleClicked, this, [this] { btnModiClick(); });

    auto *add = button(this, "btnAdd", QStringLiteral("增加"));
    auto *modi = button(this, "btnModi", QStringLiteral("修改"));
    auto *copy = button(this, "btnBackup", QStringLiteral("备份恢复"));
    // The backup and restore choices hang on this button's menu, so the button itself gets no
    // clicked handler.
    auto *menu = new QMenu(copy);
    auto *backupAction = menu->addAction(QStringLiteral("备份帐套数据到文件(&Y)"));
    backupAction->setObjectName(QStringLiteral("N1"));
    auto *restoreAction = menu->addAction(QStringLiteral("从帐套备份文件恢复数据(&Z)"));
    restoreAction->setObjectName(QStringLiteral("N2"));
    auto *keptAction = menu->addAction(QStringLiteral("恢复时保留的原帐套(&K)"));
    keptAction->setObjectName(QStringLiteral("N3"));
    copy->setMenu(menu);
    auto *remove = button(this, "btnDelete", QStringLiteral("删除"));
    auto *exit = button(this, "btnExit", QStringLiteral("退出"));
    connect(add, &QPushButton::clicked, this, &TF_Ztgl::btnAddClick);
    connect(modi, &QPushButton::clicked, this, &TF_Ztgl::btnModiClick);
    connect(backupAction, &QAction::triggered, this, &TF_Ztgl::backupClick);
    connect(restoreAction, &QAction::triggered, this, &TF_Ztgl::restoreClick);
    connect(keptAction, &QAction::triggered, this, &TF_Ztgl::keptClick);
    connect(remove, &QPushButton::clicked, this, &TF_Ztgl::btnDeleteClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {add, modi, copy, remove})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_grid, 1);
    resize(720, 420);
}

TF_Ztgl::~TF_Ztgl() = default;

void TF_Ztgl::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Ztgl::done(int r)
{
    // The shared query is closed before the set connection on every way the dialog ends, because
    // done runs for accept and reject alike.
    F_DataModule->query(QStringLiteral("QueryXtzt")).close();
    closeZtConn();
    QDialog::done(r);
}

void TF_Ztgl::FormActivate()
{
    try {
        // The connection is opened before the query is read; if either fails, the full SQL error
        // is shown.
        openZtConn();
        reload();
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
    }
}

void TF_Ztgl::reload()
{
    Query &q = F_DataModule->query(QStringLiteral("QueryXtzt"));
    // Rows come in id order, and the grid is pointed at the same shared query each time before it
    // refreshes.
    openQuery(q, QStringLiteral("select * from jxc_xtzt order by id"));
    m_grid->setQuery(&q);
    m_grid->refresh();
}

QString TF_Ztgl::current(const char *field) const
{
    // Reads the named field from the grid's current row as text.
    return m_grid->currentText(QLatin1String(field));
}

void TF_Ztgl::btnAddClick()
{
    // Three empty strings put the edit dialog in add mode.
    TF_Ztgl_Edit d(QString(), QString(), QString(), this);
    runModal(&d);
    // The list is reloaded whether the dialog was accepted or cancelled.
    reload();
}

void TF_Ztgl::btnModiClick()
{
    // Modify, delete, backup and restore all do nothing without a current row.
    if (m_grid->currentSourceRow() < 0)
        return;
    TF_Ztgl_Edit d(current("zt_sn"), current("zt_name"), current("zt_note"), this);
    runModal(&d);
    reload();
}

void TF_Ztgl::btnDeleteClick()
{
    if (m_grid->currentSourceRow() < 0)
        return;
    const QString sn = current("zt_sn");
    try {
        // The refusals come before the question.
        if (current("zt_default") == u"True") {
            // A default set is recognised by its check column reading as the text True.
            showMsg(QStringLiteral("默认帐套不能删除！"), this);
            return;
        }
        if (sn == u"100001") {
            showMsg(QStringLiteral("系统内置帐套不能删除！"), this);
            return;
        }
        // The set's database name is compared with the session's without regard to case, so the
        // set in use cannot be deleted.
        if (current("zt_dbname").compare(session().ztDbName, Qt::CaseInsensitive) == 0) {
            showMsg(QStringLiteral("该帐套为当前正在使用帐套，不能删除！"), this);
            return;
        }
        if (!askYesNo(QStringLiteral("删除帐套后，该帐套所包含的数据也将一起被删除，\r\n\r\n确定要删除所选的帐套信息吗？"), this))
            return;
        // deleteSet also gets the session's database name. A refusal is shown, and the list is
        // reloaded either way.
        const admin::SetResult r = admin::deleteSet(sn, session().ztDbName);
        if (!r.ok())
            showMsg(r.error, this);
        reload();
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
    }
}

void TF_Ztgl::backupClick()
{
    if (m_grid->currentSourceRow() < 0)
        return;
    // No reload follows a backup or a restore.
    TF_Ztgl_Copy d(false, current("zt_sn"), current("zt_name"), current("zt_note"), this);
    runModal(&d);
}

void TF_Ztgl::restoreClick()
{
    if (m_grid->currentSourceRow() < 0)
        return;
    // The set in use is never restored from here; the message points to the system maintenance
    // window instead.
    if (current("zt_dbname").compare(session().ztDbName, Qt::CaseInsensitive) == 0) {
        showMsg(QStringLiteral("该帐套为当前正在使用帐套，请在软件“系统维护”窗口，\r\n\r\n打开“备份恢复数据”窗口进行恢复操作！"), this);
        return;
    }
    TF_Ztgl_Copy d(true, current("zt_sn"), current("zt_name"), current("zt_note"), this);
    runModal(&d);
}

void TF_Ztgl::keptClick()
{
    TF_Ztgl_Kept d(this);
    runModal(&d);
}

} // namespace jxc
