// The administration windows driven as a user would: message boxes answered by the recording
// service, file choices typed into their boxes.
#include "support/admin_session.h"
#include "support/books_fixture.h"
#include "support/widget_lookup.h"

#include "admin/backup_restore.h"
#include "admin/ui/tf_backup.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "ui/message_service.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace jxc::test {
namespace {

class AdminWindows : public BooksFixture
{
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        signInAsAdmin();
        session().ztName = QStringLiteral("默认帐套");
        MessageService::setInstance(&m_msg);
    }
    void TearDown() override
    {
        MessageService::setInstance(nullptr);
        BooksFixture::TearDown();
    }
    QString folder(const QString &name)
    {
        const QString d = m_dir.path() + u'/' + name;
        QDir().mkpath(d);
        return d;
    }
    // Renders the window at 1366x768 for a look.
    static void render(QWidget *w, const QString &name)
    {
        w->resize(1366, 768);
        QApplication::processEvents();
        QDir().mkpath(QStringLiteral(JXC_ADMIN_UI_ARTEFACTS));
        w->grab().save(QStringLiteral(JXC_ADMIN_UI_ARTEFACTS "/") + name + QStringLiteral(".png"));
    }
    static void click(QWidget *w, const char *name) { child<QPushButton>(w, name)->click(); }

    RecordingMessageService m_msg;
};

TEST_F(AdminWindows, BackupWindowBacksUpRestoresAndKeepsItsSettings)
{
    TF_Backup w(TF_Backup::Form::Full);
    w.show();
    render(&w, QStringLiteral("TF_Backup"));
    // a folder path longer than 128 characters is kept whole
    const QString deep = folder(QStringLiteral("备份/") + QString(130, u'a'));
    ASSERT_GT(deep.size(), 128);
    child<QLineEdit>(&w, "tPath")->setText(deep);
    child<QCheckBox>(&w, "chkAuto")->setChecked(true);
    child<QSpinBox>(&w, "tsj")->setValue(3);
    child<QCheckBox>(&w, "chkExit")->setChecked(true);
    click(&w, "btnOK");
    EXPECT_EQ(m_msg.last(), QStringLiteral("备份完成！"));
    EXPECT_EQ(rowsText(QStringLiteral("select back_path,back_auto,back_sj,back_exit from jxc_backup")),
              deep + QStringLiteral("|True|3|True"));
    EXPECT_EQ(session().backAuto, QStringLiteral("1"));
    EXPECT_EQ(session().backSj, 3);
    const QStringList made = QDir(deep).entryList({QStringLiteral("默认帐套*.DAT")}, QDir::Files);
    ASSERT_EQ(made.size(), 1);
    const QString backup = deep + u'/' + made.first();

    // a path that does not exist: the failure and its reason, never "备份完成！"
    child<QLineEdit>(&w, "tPath")->setText(m_dir.path() + QStringLiteral("/nowhere"));
    click(&w, "btnOK");
    EXPECT_TRUE(m_msg.last().startsWith(QStringLiteral("备份失败！"))) << m_msg.last().toStdString();

    // restore: a text file is refused before any question, the books unchanged
    execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name) values ('100002','后来的')"));
    auto *tabs = child<QTabWidget>(&w, "PageControl");
    tabs->setCurrentIndex(1);
    render(&w, QStringLiteral("TF_Backup_restore"));
    const QString text = m_dir.path() + QStringLiteral("/notes.txt");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a set");
    f.close();
    child<QLineEdit>(&w, "tPath1")->setText(text);
    const int shown = m_msg.messages.size();
    click(&w, "btnOK");
    EXPECT_EQ(m_msg.messages.size(), shown + 1);
    EXPECT_TRUE(m_msg.last().startsWith(QStringLiteral("所选文件不是本系统的帐套文件，不能恢复！"))) << m_msg.last().toStdString();
    EXPECT_EQ(getSqlValue(QStringLiteral("select ghs_name from jxc_ghsxx where ghs_sn='100002'")), QStringLiteral("后来的"));

    // No to the question changes nothing; Yes restores and names the kept file
    child<QLineEdit>(&w, "tPath1")->setText(backup);
    m_msg.answers = {MsgAnswer::No};
    click(&w, "btnOK");
    EXPECT_EQ(getSqlValue(QStringLiteral("select ghs_name from jxc_ghsxx where ghs_sn='100002'")), QStringLiteral("后来的"));
    m_msg.answers = {MsgAnswer::Yes};
    click(&w, "btnOK");
    EXPECT_TRUE(m_msg.last().startsWith(QStringLiteral("恢复完成！"))) << m_msg.last().toStdString();
    EXPECT_EQ(getSqlValue(QStringLiteral("select ghs_name from jxc_ghsxx where ghs_sn='100002'")), QString());
    EXPECT_EQ(QDir(m_settings.dataFolder()).entryList({QStringLiteral("jxc.mdb.*.bak")}, QDir::Files).size(), 1);
}

TEST_F(AdminWindows, SimpleBackupKeepsTheAutomaticBackupSetting)
{
    admin::saveBackupSettings({QStringLiteral("/old"), true, 5, false});
    TF_Backup w(TF_Backup::Form::Simple);
    w.show();
    render(&w, QStringLiteral("TF_Backup2"));
    EXPECT_EQ(child<QLineEdit>(&w, "tPath")->text(), QStringLiteral("/old"));
    EXPECT_EQ(w.findChild<QCheckBox *>(QStringLiteral("chkAuto")), nullptr);
    child<QLineEdit>(&w, "tPath")->setText(QString());
    click(&w, "btnOK");
    EXPECT_EQ(m_msg.last(), QStringLiteral("备份路径必须填写！"));
    const QString to = folder(QStringLiteral("b2"));
    child<QLineEdit>(&w, "tPath")->setText(to);
    child<QCheckBox>(&w, "chkExit")->setChecked(true);
    click(&w, "btnOK");
    EXPECT_EQ(m_msg.last(), QStringLiteral("备份完成！"));
    EXPECT_EQ(rowsText(QStringLiteral("select back_path,back_auto,back_sj,back_exit from jxc_backup")), to + QStringLiteral("|True|5|True"));
    EXPECT_EQ(QDir(to).entryList({QStringLiteral("*.DAT")}, QDir::Files).size(), 1);
}

} // namespace
} // namespace jxc::test
