/*
 * The backup and restore dialog in two forms. The Full form has a backup page with automatic
 * backup every 1 to 24 hours and a restore page; the Simple form has only the backup page, with
 * its tab bar hidden. Both forms share the backup path, the on-exit option and an explanation
 * panel. Each time the dialog shows, it returns to the backup page and reloads the stored
 * settings, and 确定 or F5 backs up or restores according to the current page. Backing up saves the
 * settings and then copies the open books with a progress bar; restoring checks the chosen file,
 * asks for confirmation and copies it over the open books.
 */
#include "admin/ui/tf_backup.h"

#include "admin/backup_restore.h"
#include "admin/ui/admin_widgets.h"
#include "common/services.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "db/sql_error.h"
#include "master/ui/modal_runner.h"
#include "ui/message_service.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

namespace {

// Lays out a caption, a stretching path box and its browse button in one row; both pages use it.
QHBoxLayout *pathRow(QWidget *parent, const QString &caption, QLineEdit *edit, QPushButton *browse)
{
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(caption, parent));
    row->addWidget(edit, 1);
    row->addWidget(browse);
    return row;
}

} // namespace

TF_Backup::TF_Backup(Form form, QWidget *parent)
    : QDialog(parent)
    , m_form(form)
{
    // m_auto, m_hours, m_file and m_progress1 are created only in the Full form. Code that touches
    // the automatic backup tests m_auto before using it.
    const bool full = form == Form::Full;
    setObjectName(full ? QStringLiteral("TF_Backup") : QStringLiteral("TF_Backup2"));
    setWindowTitle(full ? QStringLiteral("备份/恢复数据库") : QStringLiteral("备份当前数据库"));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl"));

    auto *backupPage = new QWidget;
    backupPage->setObjectName(QStringLiteral("tabBackup"));
    m_path = lineEdit(backupPage, "tPath");
    auto *browse = button(backupPage, "btnPath", QStringLiteral("浏览..."));
    connect(browse, &QPushButton::clicked, this, &TF_Backup::choosePath);
    auto *page = new QVBoxLayout(backupPage);
    page->addLayout(pathRow(backupPage, QStringLiteral("备份路径："), m_path, browse));
    if (full) {
        m_auto = new QCheckBox(QStringLiteral("自动备份"), backupPage);
        m_auto->setObjectName(QStringLiteral("chkAuto"));
        m_hours = new QSpinBox(backupPage);
        m_hours->setObjectName(QStringLiteral("tsj"));
        m_hours->setRange(1, 24);
        // The hour box is enabled only while 自动备份 is ticked. FormActivate sets the same state from
        // the stored flag.
        connect(m_auto, &QCheckBox::toggled, m_hours, &QWidget::setEnabled);
        auto *row = new QHBoxLayout;
        row->addWidget(m_auto);
        row->addWidget(new QLabel(QStringLiteral("每隔"), backupPage));
        row->addWidget(m_hours);
        row->addWidget(new QLabel(QStringLiteral("小时备份一次"), backupPage));
        row->addStretch();
        page->addLayout(row);
    }
    m_exit = new QCheckBox(QStringLiteral("系统退出时自动备份"), backupPage);
    m_exit->setObjectName(QStringLiteral("chkExit"));
    auto *exitRow = new QHBoxLayout;
    exitRow->addWidget(m_exit);
    exitRow->addStretch();
    auto *explain = button(backupPage, "btnNote", QStringLiteral("说明"));
    exitRow->addWidget(explain);
    page->addLayout(exitRow);
    m_progress = new QProgressBar(backupPage);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(new QLabel(QStringLiteral("备份进度："), backupPage));
    progressRow->addWidget(m_progress, 1);
    page->addLayout(progressRow);

    m_note = new QFrame(backupPage);
    m_note->setObjectName(QStringLiteral("pnlNote"));
    m_note->setFrameShape(QFrame::StyledPanel);
    auto *noteLayout = new QVBoxLayout(m_note);
    auto *noteText = new QLabel(QStringLiteral("说明：\n"
                                               "自动备份的间隔按本次启动以来程序运行的时间计算：\n"
                                               "设为每隔1小时时，程序运行满1小时就备份一次；\n"
                                               "重新启动程序后重新从零开始计时。"),
                                m_note);
    noteText->setWordWrap(true);
    noteLayout->addWidget(noteText);
    auto *closeNote = button(m_note, "btnCloseNote", QStringLiteral("关闭(Esc)"));
    noteLayout->addWidget(closeNote, 0, Qt::AlignRight);
    m_note->hide();
    page->addWidget(m_note);
    page->addStretch();
    connect(explain, &QPushButton::clicked, m_note, &QWidget::show);
    connect(closeNote, &QPushButton::clicked, m_note, &QWidget::hide);
    m_tabs->addTab(backupPage, QStringLiteral("备份数据"));

    if (full) {
        auto *restorePage = new QWidget;
        restorePage->setObjectName(QStringLiteral("tabRestore"));
        m_file = lineEdit(restorePage, "tPath1");
        auto *browseFile = button(restorePage, "btnPath1", QStringLiteral("浏览..."));
        connect(browseFile, &QPushButton::clicked, this, &TF_Backup::chooseFile);
        m_progress1 = new QProgressBar(restorePage);
        m_progress1->setObjectName(QStringLiteral("progressBar1"));
        auto *rp = new QVBoxLayout(restorePage);
        rp->addLayout(pathRow(restorePage, QStringLiteral("恢复文件："), m_file, browseFile));
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("恢复进度："), restorePage));
        row->addWidget(m_progress1, 1);
        rp->addLayout(row);
        auto *hint = new QLabel(QStringLiteral("恢复前会检查所选文件是否为本系统的帐套文件；原帐套文件以带日期的名称保留在帐套文件旁边。"),
                                restorePage);
        hint->setWordWrap(true);
        rp->addWidget(hint);
        rp->addStretch();
        m_tabs->addTab(restorePage, QStringLiteral("恢复数据"));
        // Switching to the restore page clears the chosen file and its progress, so each restore
        // starts from a fresh choice.
        connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
            if (index == 1) {
                m_progress1->setValue(0);
                m_file->clear();
            }
        });
    } else {
        // Without the tab bar, the Simple form stays on page 0, so btnOKClick backs up.
        m_tabs->tabBar()->hide();
    }

    auto *ok = button(this, "btnOK", QStringLiteral("确定(F5)"));
    auto *exit = button(this, "btnExit", QStringLiteral("退出(Esc)"));
    connect(ok, &QPushButton::clicked, this, &TF_Backup::btnOKClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this, &TF_Backup::btnOKClick);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);
    resize(520, full ? 320 : 260);
}

void TF_Backup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Backup::keyPressEvent(QKeyEvent *event)
{
    // Esc first closes an open note panel. Only when the note is hidden does Esc reach QDialog and
    // reject the dialog.
    if (event->key() == Qt::Key_Escape && m_note->isVisible()) {
        m_note->hide();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TF_Backup::FormActivate()
{
    // Each show starts on the backup page with the note hidden and an empty bar, then loads the
    // stored settings. A database error leaves the boxes as they were.
    m_tabs->setCurrentIndex(0);
    m_note->hide();
    m_progress->setValue(0);
    try {
        const admin::BackupSettings s = admin::loadBackupSettings();
        m_path->setText(s.path);
        m_exit->setChecked(s.onExit);
        if (m_auto) {
            m_auto->setChecked(s.autoOn);
            m_hours->setValue(s.hours);
            m_hours->setEnabled(s.autoOn);
        }
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
    }
}

void TF_Backup::choosePath()
{
    const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("选择备份目录"), m_path->text());
    // The chosen directory is shown with the platform's separators, for example backslashes on
    // Windows.
    if (!dir.isEmpty())
        m_path->setText(QDir::toNativeSeparators(dir));
}

void TF_Backup::chooseFile()
{
    const QString file = askOpenFile(this, QStringLiteral("选择恢复文件"), QString());
    if (!file.isEmpty())
        m_file->setText(QDir::toNativeSeparators(file));
}

void TF_Backup::btnOKClick()
{
    // Index 1 is the restore page, which exists only in the Full form.
    if (m_tabs->currentIndex() == 1)
        restore();
    else
        backup();
}

void TF_Backup::backup()
{
    const QString path = m_path->text().trimmed();
    if (path.isEmpty()) {
        showMsg(QStringLiteral("备份路径必须填写！"), this);
        return;
    }
    m_progress->setValue(0);
    try {
        // The stored settings are loaded and only the fields on screen are overwritten, so other
        // stored values survive the save.
        admin::BackupSettings s = admin::loadBackupSettings();
        s.path = path;
        s.onExit = m_exit->isChecked();
        // The simple form leaves the automatic backup as it was set.
        if (m_auto) {
            s.autoOn = m_auto->isChecked();
            s.hours = m_hours->value();
        }
        // Settings are saved before copying, so they stay saved even if the backup then fails.
        admin::saveBackupSettings(s);
        // Only the Full form writes the session values, since it is the form that can change the
        // automatic backup.
        if (m_auto) {
            // The main window arms or stops its timer from these when it is active again.
            session().backAuto = s.autoOn ? QStringLiteral("1") : QStringLiteral("0");
            session().backExit = s.onExit ? QStringLiteral("1") : QStringLiteral("0");
            session().backSj = s.hours;
        }
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
        return;
    }
    // The copy is named with the current date and time and reports its progress to the bar. On
    // failure, the bar goes back to 0 and the error text is appended to the message.
    const admin::CopyOutcome r = admin::backupOpenBooksTo(path, QDateTime::currentDateTime(), followOnBar(m_progress));
    if (!r.ok()) {
        m_progress->setValue(0);
        showMsg(QStringLiteral("备份失败！\r\n") + r.error, this);
        return;
    }
    // The log records the target file that the copy actually wrote.
    writeLog(QStringLiteral("备份数据库到") + r.target);
    showMsg(QStringLiteral("备份完成！"), this);
}

void TF_Backup::restore()
{
    const QString file = m_file->text().trimmed();
    if (file.isEmpty()) {
        showMsg(QStringLiteral("恢复路径必须填写！"), this);
        return;
    }
    // The file is checked with the database password from the settings before the user is asked
    // anything. A non-empty result is the reason the file was rejected.
    const QString check = admin::checkChosenFile(file, F_DataModule->settings().databasePassword);
    if (!check.isEmpty()) {
        showMsg(QStringLiteral("所选文件不是本系统的帐套文件，不能恢复！\r\n") + check, this);
        return;
    }
    if (!askYesNo(QStringLiteral("恢复将用所选文件中的数据替换当前帐套的全部数据，\r\n原帐套文件将以带日期的名称保留。\r\n\r\n确定要恢复吗？"),
                  this))
        return;
    m_progress1->setValue(0);
    const admin::OtherSetQuestion ask([this](const QString &backup, const QString &replaced) {
        return askYesNo(admin::otherSetQuestion(backup, replaced), this);
    });
    // Restore reports progress on the restore page's bar. On failure, the message tells the user
    // the current books were not changed.
    const admin::CopyOutcome r = admin::restoreOpenBooks(file, followOnBar(m_progress1));
    if (!r.ok()) {
        m_progress1->setValue(0);
        showMsg(QStringLiteral("恢复失败，当前帐套没有改动！\r\n") + r.error, this);
        return;
    }
    try {
        // After a successful restore, the session parameters are read again from the restored
        // books. A database error here or while logging is not shown, and the completion message
        // still appears with the name kept for the previous file.
        loadSessionParams();
        writeLog(QStringLiteral("从") + file + QStringLiteral("恢复数据库"));
    } catch (const SqlError &) {
    }
    showMsg(QStringLiteral("恢复完成！\r\n原帐套文件保留为：") + r.kept, this);
}

} // namespace jxc
