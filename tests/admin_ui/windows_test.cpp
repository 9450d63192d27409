// The administration windows driven as a user would: message boxes answered by the recording
// service, file choices typed into their boxes.
#include "support/admin_session.h"
#include "support/books_fixture.h"
#include "support/widget_lookup.h"

#include "admin/backup_restore.h"
#include "admin/roles.h"
#include "admin/set_store.h"
#include "admin/ui/step_progress.h"
#include "admin/ui/rights_tree.h"
#include "admin/ui/tf_admin.h"
#include "admin/ui/tf_backup.h"
#include "admin/ui/tf_guide.h"
#include "admin/ui/tf_nzjs.h"
#include "admin/ui/tf_role.h"
#include "admin/ui/tf_sjql.h"
#include "admin/ui/tf_xtcs.h"
#include "admin/ui/tf_ztgl.h"
#include "master/ui/modal_runner.h"
#include "ui/data_grid.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "session/operator_auth.h"
#include "session/password.h"
#include "ui/message_service.h"
#include "ui/number_edit.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <algorithm>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace jxc::test {
namespace {

// Drives the administration windows through their widgets as a user would, then checks the
// recorded messages and the rows left in the books. SetUp signs in as the administrator and
// installs a RecordingMessageService, so every message lands in m_msg and each question is
// answered from the replies a test queues in m_msg.answers. It also routes each modal dialog a
// window opens to m_script, which fills the dialog in, clicks it and returns its result. Widgets
// are found by object name with child<>, and database state is read with rowsText, getSqlValue and
// getZtSqlValue. render and renderDialog save screenshots into the artefacts folder.
class AdminWindows : public BooksFixture
{
protected:
    // The base fixture opens the books first; the set name is set before any window reads it,
    // because backups are named after it, as the "默认帐套*.DAT" patterns below expect.
    void SetUp() override
    {
        BooksFixture::SetUp();
        signInAsAdmin();
        session().ztName = QStringLiteral("默认帐套");
        // m_msg lives in the fixture, so TearDown must clear this pointer before the fixture goes
        // away.
        MessageService::setInstance(&m_msg);
        // Each dialog a window opens is handed to the test's script; unscripted ones are cancelled.
        setModalRunner([this](QDialog *d) { return m_script ? m_script(d) : int(QDialog::Rejected); });
    }
    // Undoes SetUp in reverse order. The modal runner's lambda captures this, so it is dropped
    // before anything else can open a dialog against a dead fixture.
    void TearDown() override
    {
        setModalRunner({});
        MessageService::setInstance(nullptr);
        BooksFixture::TearDown();
    }
    // Makes a folder under the test's temporary directory and returns its path. mkpath creates
    // every missing level, so "备份/aaa…" makes both folders at once, and a folder that already
    // exists is reused.
    QString folder(const QString &name)
    {
        const QString d = m_dir.path() + u'/' + name;
        QDir().mkpath(d);
        return d;
    }
    // Renders the window at 1366x768 for a look.
    static void render(QWidget *w, const QString &name)
    {
        // The resize only takes effect in the layout after pending events run, so processEvents
        // comes before the grab.
        w->resize(1366, 768);
        QApplication::processEvents();
        QDir().mkpath(QStringLiteral(JXC_ADMIN_UI_ARTEFACTS));
        w->grab().save(QStringLiteral(JXC_ADMIN_UI_ARTEFACTS "/") + name + QStringLiteral(".png"));
    }
    // QPushButton::click emits clicked synchronously, so the handler, its messages and any
    // scripted dialog have finished by the time this returns.
    static void click(QWidget *w, const char *name) { child<QPushButton>(w, name)->click(); }
    // A dialog as it opens, at its own size.
    static void renderDialog(QDialog *d, const QString &name)
    {
        // Called from inside a script while the dialog is being handled. It is shown and waited on
        // until active so that the grab captures a laid-out window.
        d->show();
        d->activateWindow();
        QTest::qWaitForWindowActive(d);
        QDir().mkpath(QStringLiteral(JXC_ADMIN_UI_ARTEFACTS));
        d->grab().save(QStringLiteral(JXC_ADMIN_UI_ARTEFACTS "/") + name + QStringLiteral(".png"));
    }
    // The grid's column captions, shown ones only.
    static QStringList shownCaptions(DataGrid *grid)
    {
        // Walks the model's columns in order and skips those hidden in the view. The operators
        // grid, for example, yields exactly three captions.
        QStringList out;
        const QAbstractItemModel *m = grid->view()->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (!grid->view()->isColumnHidden(c))
                out << m->headerData(c, Qt::Horizontal).toString();
        return out;
    }
    // Selects each view row in turn and stops at the first one whose field matches. The match is
    // left selected, and tests rely on that to aim the next button. On a miss it records a failure
    // with the text that was current before, returns -1, and leaves the last row selected.
    static int rowOf(DataGrid *grid, const QString &field, const QString &value)
    {
        const QString before = grid->currentText(field);
        for (int r = 0; r < grid->rowCount(); ++r) {
            grid->selectViewRow(r);
            if (grid->currentText(field) == value)
                return r;
        }
        ADD_FAILURE() << "no row " << value.toStdString() << " (was at " << before.toStdString() << ")";
        return -1;
    }

    // Holds every message shown, in order. last() is the newest, and answers are the replies a
    // test queues for the coming questions.
    RecordingMessageService m_msg;
    // An empty script means every dialog is rejected, as SetUp's runner shows.
    std::function<int(QDialog *)> m_script;
};

TEST_F(AdminWindows, BackupWindowBacksUpRestoresAndKeepsItsSettings)
{
    // The Full form carries the automatic-backup controls (chkAuto, tsj) that the Simple form
    // lacks.
    TF_Backup w(TF_Backup::Form::Full);
    w.show();
    render(&w, QStringLiteral("TF_Backup"));
    // a folder path longer than 128 characters is kept whole
    const QString deep = folder(QStringLiteral("备份/") + QString(130, u'a'));
    // Guards the point of the case: the path must really exceed 128 characters for "kept whole" to
    // be tested.
    ASSERT_GT(deep.size(), 128);
    child<QLineEdit>(&w, "tPath")->setText(deep);
    child<QCheckBox>(&w, "chkAuto")->setChecked(true);
    child<QSpinBox>(&w, "tsj")->setValue(3);
    child<QCheckBox>(&w, "chkExit")->setChecked(true);
    click(&w, "btnOK");
    EXPECT_EQ(m_msg.last(), QStringLiteral("备份完成！"));
    // rowsText joins the columns with '|', and the booleans read back as True.
    EXPECT_EQ(rowsText(QStringLiteral("select back_path,back_auto,back_sj,back_exit from jxc_backup")),
              deep + QStringLiteral("|True|3|True"));
    // Saving also updates the session, with the automatic flag as "1" and the interval as 3.
    EXPECT_EQ(session().backAuto, QStringLiteral("1"));
    EXPECT_EQ(session().backSj, 3);
    // Exactly one backup file, named after the set name that SetUp put in the session.
    const QStringList made = QDir(deep).entryList({QStringLiteral("默认帐套*.DAT")}, QDir::Files);
    ASSERT_EQ(made.size(), 1);
    const QString backup = deep + u'/' + made.first();

    // a path that does not exist: the failure and its reason, never "备份完成！"
    child<QLineEdit>(&w, "tPath")->setText(m_dir.path() + QStringLiteral("/nowhere"));
    click(&w, "btnOK");
    // Only the prefix is checked, because the reason that follows it depends on the platform's
    // error text.
    EXPECT_TRUE(m_msg.last().startsWith(QStringLiteral("备份失败！"))) << m_msg.last().toStdString();

    // restore: a text file is refused before any question, the books unchanged
    execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name) values ('100002','后来的')"));
    auto *tabs = child<QTabWidget>(&w, "PageControl");
    // Page index 1 is the restore page, which reads its file from tPath1.
    tabs->setCurrentIndex(1);
    render(&w, QStringLiteral("TF_Backup_restore"));
    const QString text = m_dir.path() + QStringLiteral("/notes.txt");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a set");
    f.close();
    child<QLineEdit>(&w, "tPath1")->setText(text);
    // Counts the messages first so that exactly one is shown for the text file: the refusal, with
    // no Yes/No question before it.
    const int shown = m_msg.messages.size();
    click(&w, "btnOK");
    EXPECT_EQ(m_msg.messages.size(), shown + 1);
    EXPECT_TRUE(m_msg.last().startsWith(QStringLiteral("所选文件不是本系统的帐套文件，不能恢复！"))) << m_msg.last().toStdString();
    EXPECT_EQ(getSqlValue(QStringLiteral("select ghs_name from jxc_ghsxx where ghs_sn='100002'")), QStringLiteral("后来的"));

    // No to the question changes nothing; Yes restores and names the kept file
    child<QLineEdit>(&w, "tPath1")->setText(backup);
    // No to the confirmation leaves the marker row in place.
    m_msg.answers = {MsgAnswer::No};
    click(&w, "btnOK");
    EXPECT_EQ(getSqlValue(QStringLiteral("select ghs_name from jxc_ghsxx where ghs_sn='100002'")), QStringLiteral("后来的"));
    m_msg.answers = {MsgAnswer::Yes};
    click(&w, "btnOK");
    EXPECT_TRUE(m_msg.last().startsWith(QStringLiteral("恢复完成！"))) << m_msg.last().toStdString();
    // getSqlValue gives an empty string when no row matches, which shows the restore brought back
    // the books without the marker.
    EXPECT_EQ(getSqlValue(QStringLiteral("select ghs_name from jxc_ghsxx where ghs_sn='100002'")), QString());
    // The books replaced by the restore are kept in the data folder as one jxc.mdb.*.bak file.
    EXPECT_EQ(QDir(m_settings.dataFolder()).entryList({QStringLiteral("jxc.mdb.*.bak")}, QDir::Files).size(), 1);
}

// A backup of another set (another identity) is taken only when the user says so, after
// being told what it is.
TEST_F(AdminWindows, BackupWindowAsksBeforeAnotherSetsBackupReplacesTheBooks)
{
    // The current books' identity, created if missing. It is compared after the refused restore.
    const QString own = admin::ensureSetIdentity(F_DataModule->ADOConn);
    addSet(QStringLiteral("jxc_100002.mdb"));
    QString otherId;
    {
        // The scope closes this connection before the backup copies the set file.
        Database other;
        F_DataModule->openSet(other, QStringLiteral("jxc_100002.mdb"));
        // a copy of the set file is the same set: this one is made another
        other.execute(QStringLiteral("delete from jxc_version where v_version=0"));
        // Gives the second set an identity of its own, which is then shown in the question.
        otherId = admin::ensureSetIdentity(other);
        other.execute(QStringLiteral("update jxc_company set c_name='别家公司'"));
    }
    const QString backup = folder(QStringLiteral("backups")) + QStringLiteral("/other.DAT");
    // The backup is of the other set, so restoring it into the current books triggers the identity
    // check.
    ASSERT_TRUE(admin::backupSetOf(m_settings, QStringLiteral("jxc_100002.mdb"), backup).ok());
    TF_Backup w(TF_Backup::Form::Full);
    w.show();
    child<QTabWidget>(&w, "PageControl")->setCurrentIndex(1);
    child<QLineEdit>(&w, "tPath1")->setText(backup);
    // yes to the restore, no to the other set: nothing changes
    m_msg.answers = {MsgAnswer::Yes, MsgAnswer::No};
    click(&w, "btnOK");
    // At least three messages come out: the confirmation, the other-set question, and the outcome.
    // The question is therefore second to last.
    ASSERT_GE(m_msg.messages.size(), 3);
    const QString asked = m_msg.messages.at(m_msg.messages.size() - 2);
    // The question names the other set's company, its last document date (none here), and the
    // identity made above.
    EXPECT_TRUE(asked.startsWith(QStringLiteral("所选备份是另一个帐套的：\r\n公司 别家公司, 最后单据日期 (没有单据), 帐套标识 ") + otherId))
        << asked.toStdString();
    EXPECT_TRUE(m_msg.last().startsWith(QStringLiteral("恢复失败，当前帐套没有改动！"))) << m_msg.last().toStdString();
    EXPECT_EQ(admin::setIdentity(F_DataModule->ADOConn), own);
    // yes to both: the other set's books, with its identity
    m_msg.answers = {MsgAnswer::Yes, MsgAnswer::Yes};
    click(&w, "btnOK");
    EXPECT_TRUE(m_msg.last().startsWith(QStringLiteral("恢复完成！"))) << m_msg.last().toStdString();
    // After Yes to both, the current books take the other set's identity and company name.
    EXPECT_EQ(admin::setIdentity(F_DataModule->ADOConn), otherId);
    EXPECT_EQ(getSqlValue(QStringLiteral("select c_name from jxc_company")), QStringLiteral("别家公司"));
}

TEST_F(AdminWindows, SimpleBackupKeepsTheAutomaticBackupSetting)
{
    // Stored settings: path "/old", automatic on, interval 5, exit off.
    admin::saveBackupSettings({QStringLiteral("/old"), true, 5, false});
    TF_Backup w(TF_Backup::Form::Simple);
    w.show();
    render(&w, QStringLiteral("TF_Backup2"));
    EXPECT_EQ(child<QLineEdit>(&w, "tPath")->text(), QStringLiteral("/old"));
    // The Simple form has no automatic checkbox, so the stored automatic setting must survive
    // without it.
    EXPECT_EQ(w.findChild<QCheckBox *>(QStringLiteral("chkAuto")), nullptr);
    // An empty path is refused with a message, and no backup is made.
    child<QLineEdit>(&w, "tPath")->setText(QString());
    click(&w, "btnOK");
    EXPECT_EQ(m_msg.last(), QStringLiteral("备份路径必须填写！"));
    const QString to = folder(QStringLiteral("b2"));
    child<QLineEdit>(&w, "tPath")->setText(to);
    child<QCheckBox>(&w, "chkExit")->setChecked(true);
    click(&w, "btnOK");
    EXPECT_EQ(m_msg.last(), QStringLiteral("备份完成！"));
    // Automatic and interval 5 come through unchanged from the stored row, while exit now reads
    // True from the box.
    EXPECT_EQ(rowsText(QStringLiteral("select back_path,back_auto,back_sj,back_exit from jxc_backup")), to + QStringLiteral("|True|5|True"));
    EXPECT_EQ(QDir(to).entryList({QStringLiteral("*.DAT")}, QDir::Files).size(), 1);
}

TEST_F(AdminWindows, YearEndWindowRefusesPendingDocumentsThenSettlesWithItsProgressMoving)
{
    // One goods item with stock 10 at average price 7, worth 70, from a purchase line dated
    // 2025-03-01.
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name) values ('G1','螺丝')"));
    execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_sl,gl_dj,gl_zje,gl_kc,gl_pjjj,gl_kczje) "
                           "values ('cj','CJ250301010001','2025-03-01','G1',10,7,70,10,7,70)"));
    execSql(QStringLiteral("update jxc_goods set g_kc=10,g_pjjj=7 where g_sn='G1'"));
    // The purchase header has status 1. The sale header added next has status 0 and is what counts
    // as pending for 2025.
    execSql(QStringLiteral("insert into jxc_jhd (gl_djh,j_jhrq,j_status,j_yfje) values ('CJ250301010001','2025-03-01',1,70)"));
    execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,ls_xsrq,ls_status) values ('XS250401010001','2025-04-01',0)"));
    QList<int> seen;
    // Records the progress dialog's value at each step so the test can check it moves forward.
    setStepProgressWatcher([&seen](QProgressDialog *d) { seen << d->value(); });

    TF_Nzjs w;
    w.show();
    auto *year = child<QSpinBox>(&w, "tyear");
    // The year box stops at the current year.
    EXPECT_EQ(year->maximum(), QDate::currentDate().year());
    year->setValue(2025);
    // Choosing 2025 shows the whole calendar year as the range.
    EXPECT_EQ(child<QLabel>(&w, "ldate")->text(), QStringLiteral("2025-01-01至2025-12-31"));
    // Told at once, before any question whether to settle.
    const qsizetype shown = m_msg.messages.size();
    m_msg.answers = {MsgAnswer::Yes};
    click(&w, "btnOK");
    // Only the refusal is shown, even though a Yes is queued, which proves no settle question was
    // asked before the pending-sale check.
    EXPECT_EQ(m_msg.messages.mid(shown),
              QStringList{QStringLiteral("2025年及以前还有未审核的单据（销售单 1 张），请先审核或删除后再结算！")});
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_jhd")), QStringLiteral("1"));

    // Removing the pending sale lets the settlement run. No to the question then leaves jxc_nj
    // empty.
    execSql(QStringLiteral("delete from jxc_lsxsd"));
    m_msg.answers = {MsgAnswer::No};
    click(&w, "btnOK");
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_nj")), QStringLiteral("0"));
    m_msg.answers = {MsgAnswer::Yes};
    click(&w, "btnOK");
    EXPECT_TRUE(m_msg.last().startsWith(QStringLiteral("结算完成！"))) << m_msg.last().toStdString();
    EXPECT_EQ(child<DataGrid>(&w, "grid")->rowCount(), 1);
    // The year's movement lines are folded into one opening row ("qc") dated the year's last day,
    // carrying stock 10, price 7 and worth 70 from the line set up above.
    EXPECT_EQ(rowsText(QStringLiteral("select gl_flag,gl_kdrq,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist")),
              QStringLiteral("qc|2025-12-31|10|7|70"));
    // At least five progress values, never decreasing, with the last above the first.
    ASSERT_GE(seen.size(), 5);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_LT(seen.first(), seen.last());
    setStepProgressWatcher({});
    render(&w, QStringLiteral("TF_Nzjs"));

    // A second settlement of the same year is refused.
    click(&w, "btnOK");
    EXPECT_EQ(m_msg.last(), QStringLiteral("2025年已经结算过了，不能重复结算！"));
}

TEST_F(AdminWindows, CleanupWindowHandsOverToTheGuideOrEmptiesTheBooks)
{
    // Counts hand-overs to the guide through the callback each TF_Sjql takes.
    int guides = 0;
    {
        TF_Sjql w([&guides](QWidget *) { ++guides; });
        w.show();
        // rSele12 is the default choice. Taking it calls the guide callback once and hides the
        // cleanup window.
        EXPECT_TRUE(child<QRadioButton>(&w, "rSele12")->isChecked());
        click(&w, "btnOK1");
        EXPECT_EQ(guides, 1);
        EXPECT_FALSE(w.isVisible());
    }
    // A second operator with a password, so that clearing can be seen to remove it.
    execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd) values ('100002','张三','100001','x')"));
    TF_Sjql w([&guides](QWidget *) { ++guides; });
    w.show();
    render(&w, QStringLiteral("TF_Sjql"));
    // rSele11 leads to a second page of choices instead of the guide.
    child<QRadioButton>(&w, "rSele11")->setChecked(true);
    click(&w, "btnOK1");
    EXPECT_TRUE(child<QRadioButton>(&w, "rSele21")->isVisible());
    render(&w, QStringLiteral("TF_Sjql_2"));
    child<QRadioButton>(&w, "rSele23")->setChecked(true);
    m_msg.answers = {MsgAnswer::Yes};
    click(&w, "btnOK2");
    // The last three messages are the question, the backup notice naming the temporary directory,
    // and the done message.
    ASSERT_GE(m_msg.messages.size(), 3);
    EXPECT_EQ(m_msg.messages.at(m_msg.messages.size() - 3), QStringLiteral("是否要删除所有营业数据？"));
    EXPECT_TRUE(m_msg.messages.at(m_msg.messages.size() - 2).startsWith(QStringLiteral("备份成功！备份文件保存在") + m_dir.path()));
    EXPECT_EQ(m_msg.last(), QStringLiteral("删除完成！"));
    // Only admin is left, with an empty password.
    EXPECT_EQ(rowsText(QStringLiteral("select a_name,a_pwd from jxc_admin")), QStringLiteral("admin|"));
    // The backup names the set it holds.
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("系统数据库_默认帐套_*.Dat")}, QDir::Files).size(), 1);
}

TEST_F(AdminWindows, AccountSetWindowAddsRenamesBacksUpRestoresAndDeletes)
{
    // Marks jxc.mdb as the set in use. The refusals near the end depend on this.
    session().ztDbName = QStringLiteral("jxc.mdb");
    TF_Ztgl w;
    w.show();
    auto *grid = child<DataGrid>(&w, "grid");
    ASSERT_EQ(grid->rowCount(), 1);

    // 增加: a name is needed, then a new encrypted set built from the schema
    m_script = [&](QDialog *d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("TF_Ztgl_Add"));
        click(d, "btnOK");
        EXPECT_EQ(m_msg.last(), QStringLiteral("帐套名称必须填写！"));
        child<QLineEdit>(d, "tname")->setText(QStringLiteral("分店"));
        child<QLineEdit>(d, "tnote")->setText(QStringLiteral("城东"));
        click(d, "btnOK");
        return d->result();
    };
    click(&w, "btnAdd");
    ASSERT_EQ(grid->rowCount(), 2) << m_msg.messages.join(u'|').toStdString();
    // The new set's file is named after its code 100002, which the query that follows also reads
    // from jxc_xtzt.
    const QString file = m_settings.dataFolder() + QStringLiteral("/jxc_100002.mdb");
    // checkAccountSet gives an empty string for a set it accepts with the database password.
    EXPECT_EQ(admin::checkAccountSet(file, m_settings.databasePassword), QString());
    EXPECT_EQ(getZtSqlValue(QStringLiteral("select zt_dbname from jxc_xtzt where zt_name='分店'")), QStringLiteral("jxc_100002.mdb"));
    // the books in use are open again and untouched
    EXPECT_TRUE(F_DataModule->ADOConn.path().endsWith(QStringLiteral("/jxc.mdb")));
    render(&w, QStringLiteral("TF_Ztgl"));

    // 修改 by double click on the row
    grid->selectSourceRow(1);
    m_script = [&](QDialog *d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("TF_Ztgl_Modi"));
        EXPECT_EQ(child<QLineEdit>(d, "tname")->text(), QStringLiteral("分店"));
        child<QLineEdit>(d, "tname")->setText(QStringLiteral("城东分店"));
        click(d, "btnOK");
        return d->result();
    };
    click(&w, "btnModi");
    EXPECT_EQ(getZtSqlValue(QStringLiteral("select zt_name from jxc_xtzt where zt_sn='100002'")), QStringLiteral("城东分店"));

    // backup of the set, then a restore of it with a confirmation
    const QString to = folder(QStringLiteral("sets"));
    grid->selectSourceRow(1);
    m_script = [&](QDialog *d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("TF_Ztgl_BackUp"));
        child<QLineEdit>(d, "tPath")->setText(to);
        click(d, "btnOK");
        return d->result();
    };
    // Called directly; the backup dialog takes its target folder from the script.
    w.backupClick();
    EXPECT_EQ(m_msg.last(), QStringLiteral("备份完成！"));
    // The backup file is named after the set's new name.
    const QStringList made = QDir(to).entryList({QStringLiteral("城东分店*.DAT")}, QDir::Files);
    ASSERT_EQ(made.size(), 1);
    grid->selectSourceRow(1);
    // The queued Yes answers the restore's confirmation after the dialog closes.
    m_msg.answers = {MsgAnswer::Yes};
    m_script = [&](QDialog *d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("TF_Ztgl_Restore"));
        child<QLineEdit>(d, "tPath")->setText(to + u'/' + made.first());
        click(d, "btnOK");
        return d->result();
    };
    w.restoreClick();
    EXPECT_TRUE(m_msg.last().startsWith(QStringLiteral("恢复完成！"))) << m_msg.last().toStdString();

    // the set in use is neither restored here nor deleted
    grid->selectSourceRow(0);
    // With no script, any dialog would be rejected. The refusal message comes instead for the set
    // in use.
    m_script = {};
    w.restoreClick();
    EXPECT_TRUE(m_msg.last().startsWith(QStringLiteral("该帐套为当前正在使用帐套，请在软件“系统维护”窗口")));
    // Makes the new set the one in use, so that deleting it is refused and its file stays.
    session().ztDbName = QStringLiteral("jxc_100002.mdb");
    grid->selectSourceRow(1);
    click(&w, "btnDelete");
    EXPECT_EQ(m_msg.last(), QStringLiteral("该帐套为当前正在使用帐套，不能删除！"));
    EXPECT_TRUE(QFileInfo::exists(file));
    // jxc.mdb is current again. The default set is refused for its own reason, not for being in
    // use.
    session().ztDbName = QStringLiteral("jxc.mdb");
    grid->selectSourceRow(0);
    click(&w, "btnDelete");
    EXPECT_EQ(m_msg.last(), QStringLiteral("默认帐套不能删除！"));
    grid->selectSourceRow(1);
    // Yes deletes the new set's row and file, and the default set stays code 100001.
    m_msg.answers = {MsgAnswer::Yes};
    click(&w, "btnDelete");
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(getZtSqlValue(QStringLiteral("select zt_sn from jxc_xtzt where zt_default<>0")), QStringLiteral("100001"));
}

// Step by step as a new user: company, clearing (behind the cleanup right), basic data, done.
TEST_F(AdminWindows, GuideWalksThroughItsStepsAndClearsOnlyWithTheRight)
{
    // A role whose qtcz string is passed as given, so the session user holds that role's rights
    // rather than the administrator's.
    execSql(QStringLiteral("insert into jxc_role (r_sn,r_name,qtcz) values ('100002','录入员','1111111111011')"));
    execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd) values ('100002','张三','100002','')"));
    session().adminName = QStringLiteral("张三");
    session().roleSn = QStringLiteral("100002");
    QStringList opened;
    // Records the name of each window the guide asks to open.
    TF_Guide w([&opened](QWidget *, const QString &name) { opened << name; });
    w.show();
    render(&w, QStringLiteral("TF_Guide_1"));
    auto *next = child<QPushButton>(&w, "btnNext");
    // The button caption follows the chosen option: "确定" at first, and "下一步" once rUse is picked.
    EXPECT_EQ(next->text(), QStringLiteral("确定"));
    child<QRadioButton>(&w, "rUse")->setChecked(true);
    EXPECT_EQ(next->text(), QStringLiteral("下一步"));
    next->click();
    ASSERT_EQ(w.step(), 2);

    // an empty full name holds the step silently
    child<QLineEdit>(&w, "tname")->clear();
    const int shown = m_msg.messages.size();
    next->click();
    EXPECT_EQ(w.step(), 2);
    EXPECT_EQ(m_msg.messages.size(), shown);
    child<QLineEdit>(&w, "tname")->setText(QStringLiteral("禾衡商贸有限公司"));
    child<QLineEdit>(&w, "tjc")->setText(QStringLiteral("禾衡"));
    child<QLineEdit>(&w, "ttele")->setText(QStringLiteral("0755-1234"));
    next->click();
    ASSERT_EQ(w.step(), 3);
    // Leaving step 2 stores the full name, short name and phone in jxc_company.
    EXPECT_EQ(rowsText(QStringLiteral("select c_name,c_jc,c_tele from jxc_company")), QStringLiteral("禾衡商贸有限公司|禾衡|0755-1234"));
    render(&w, QStringLiteral("TF_Guide_3"));

    // without the cleanup right nothing is cleared
    EXPECT_TRUE(child<QRadioButton>(&w, "rClear1")->isChecked());
    next->click();
    EXPECT_EQ(m_msg.last(), QStringLiteral("您没有权限进行数据清理！"));
    EXPECT_EQ(w.step(), 3);
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_admin")), QStringLiteral("2"));

    // the administrator clears, keeping only admin
    signInAsAdmin(false);
    // No to the clearing question keeps the guide on step 3.
    m_msg.answers = {MsgAnswer::No};
    next->click();
    EXPECT_EQ(w.step(), 3);
    m_msg.answers = {MsgAnswer::Yes};
    next->click();
    ASSERT_EQ(w.step(), 4);
    EXPECT_EQ(rowsText(QStringLiteral("select a_name,a_pwd from jxc_admin")), QStringLiteral("admin|"));
    // Clearing leaves one backup file in the temporary directory before the books are emptied.
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("系统数据库*.Dat")}, QDir::Files).size(), 1);
    render(&w, QStringLiteral("TF_Guide_4"));

    click(&w, "btnXtcs");
    click(&w, "btnGoods");
    // The two buttons ask for TF_Xtcs and TF_Spxxgl through the callback, in click order.
    EXPECT_EQ(opened, QStringList({QStringLiteral("TF_Xtcs"), QStringLiteral("TF_Spxxgl")}));
    click(&w, "btnPrev");
    EXPECT_EQ(w.step(), 3);
    next->click(); // rClear1 is chosen again: asked again
    next->click();
    ASSERT_EQ(w.step(), 5);
    // On the last step the caption turns to "完成", and clicking it accepts the guide.
    EXPECT_EQ(next->text(), QStringLiteral("完成"));
    next->click();
    EXPECT_EQ(w.result(), int(QDialog::Accepted));
}

// Saving writes the shown parameters only: the purchase and sale price defaults stay.
TEST_F(AdminWindows, SettingsWindowKeepsTheParametersItDoesNotShow)
{
    // Price defaults that the window does not show. They must read back 2 and 0 after saving.
    execSql(QStringLiteral("update jxc_xtcs set cs_cgdj=2,cs_xsdj=0"));
    TF_Xtcs w;
    w.show();
    render(&w, QStringLiteral("TF_Xtcs"));
    // Clearing the short name makes OK refuse with a message.
    child<QLineEdit>(&w, "tjc")->clear();
    click(&w, "btnOK");
    EXPECT_EQ(m_msg.last(), QStringLiteral("公司信息必须填写！"));
    child<QLineEdit>(&w, "tname")->setText(QStringLiteral("禾衡商贸有限公司"));
    child<QLineEdit>(&w, "tjc")->setText(QStringLiteral("禾衡"));
    child<QCheckBox>(&w, "chkKc")->setChecked(false);
    child<QSpinBox>(&w, "tXsws")->setValue(3);
    click(&w, "btnOK");
    EXPECT_EQ(w.result(), int(QDialog::Accepted));
    // cs_kc and cs_xsws come from the boxes. cs_cgdj and cs_xsdj stay at 2 and 0, and cs_xgdj
    // reads True.
    EXPECT_EQ(rowsText(QStringLiteral("select cs_kc,cs_xsws,cs_cgdj,cs_xsdj,cs_xgdj from jxc_xtcs")),
              QStringLiteral("False|3|2|0|True"));
    EXPECT_EQ(rowsText(QStringLiteral("select c_name,c_jc from jxc_company")), QStringLiteral("禾衡商贸有限公司|禾衡"));
    // Saving also updates the session's copy of cs_kc.
    EXPECT_EQ(session().cs_kc, QStringLiteral("False"));
}

// The operators window as a user would drive it: an operator made in TF_Admin_Add logs in
// with punctuation in its password; the password is never shown, an empty box keeps it.
TEST_F(AdminWindows, OperatorsWindow)
{
    // Sets password hashing to its minimum strength before any password is stored here.
    setHashStrength(HashStrength::Minimum);
    // A second role, so the role combo holds two entries and index 1 is "仓管".
    admin::addRole(QStringLiteral("仓管"), {});
    TF_Admin w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    DataGrid *grid = w.grid();
    ASSERT_EQ(grid->rowCount(), 1);
    // Only the three shown columns; hidden ones are skipped.
    EXPECT_EQ(shownCaptions(grid), (QStringList{QStringLiteral("编号"), QStringLiteral("用户名称"), QStringLiteral("所属角色")}));

    // 增加: the refusals, then a password with "-()+/"
    m_script = [&](QDialog *d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("TF_Admin_Add"));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("增加操作员"));
        auto *role = child<QComboBox>(d, "comRole");
        EXPECT_EQ(role->count(), 2);
        EXPECT_EQ(role->currentText(), QStringLiteral("系统管理员"));
        EXPECT_EQ(child<NumberEdit>(d, "tzreoje")->value(), 0.0);
        for (const char *box : {"tpwd", "tpwd1"})
            EXPECT_EQ(child<QLineEdit>(d, box)->echoMode(), QLineEdit::Password);
        click(d, "btnOK");
        EXPECT_EQ(m_msg.last(), QStringLiteral("用户名称必须填写！"));
        child<QLineEdit>(d, "tname")->setText(QStringLiteral("张三"));
        child<QLineEdit>(d, "tpwd")->setText(QStringLiteral("a-(b)+/c"));
        child<QLineEdit>(d, "tpwd1")->setText(QStringLiteral("a-(b)+/"));
        click(d, "btnOK");
        // The two boxes differ by the final "c", so the add is refused.
        EXPECT_EQ(m_msg.last(), QStringLiteral("两次密码输入不一致！"));
        EXPECT_EQ(child<QLineEdit>(d, "tpwd")->text(), QString()) << "both boxes are typed again";
        // keyClicks sends each character as a key event, so the punctuation passes through the
        // box's own input handling.
        QTest::keyClicks(child<QLineEdit>(d, "tpwd"), QStringLiteral("a-(b)+/c"));
        QTest::keyClicks(child<QLineEdit>(d, "tpwd1"), QStringLiteral("a-(b)+/c"));
        role->setCurrentIndex(1);
        child<NumberEdit>(d, "tzreoje")->setValue(5);
        renderDialog(d, QStringLiteral("TF_Admin_Add"));
        click(d, "btnOK");
        return d->result();
    };
    click(&w, "btnAdd");
    ASSERT_EQ(grid->rowCount(), 2) << m_msg.messages.join(u'|').toStdString();
    EXPECT_EQ(grid->currentText(QStringLiteral("a_name")), QStringLiteral("张三"));
    EXPECT_EQ(grid->currentText(QStringLiteral("r_name")), QStringLiteral("仓管"));
    // Logging in with the typed password finds the operator, and the role code is the one addRole
    // gave "仓管".
    const auto login = findOperator(QStringLiteral("张三"), QStringLiteral("a-(b)+/c"));
    ASSERT_TRUE(login.has_value());
    EXPECT_EQ(login->roleSn, QStringLiteral("100002"));
    EXPECT_EQ(rowsText(QStringLiteral("select a_zreoje from jxc_admin where a_name='张三'")), QStringLiteral("5"));

    // 修改 by double click: the boxes start empty and, left empty, keep the password
    m_script = [&](QDialog *d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("TF_Admin_Modi"));
        EXPECT_EQ(child<QLineEdit>(d, "tname")->text(), QStringLiteral("张三"));
        EXPECT_EQ(child<QComboBox>(d, "comRole")->currentText(), QStringLiteral("仓管"));
        EXPECT_EQ(child<NumberEdit>(d, "tzreoje")->value(), 5.0);
        for (const char *box : {"tpwd", "tpwd1"})
            EXPECT_EQ(child<QLineEdit>(d, box)->text(), QString()) << box;
        child<QLineEdit>(d, "tname")->setText(QStringLiteral("张三丰"));
        renderDialog(d, QStringLiteral("TF_Admin_Modi"));
        click(d, "btnOK");
        return d->result();
    };
    // The row's double-click signal opens the modify dialog, the same as a user double click
    // would.
    emit grid->rowDoubleClicked(grid->currentSourceRow());
    EXPECT_EQ(grid->currentText(QStringLiteral("a_name")), QStringLiteral("张三丰"));
    // Both password boxes were left empty, and the old password still logs in under the new name.
    EXPECT_TRUE(checkOperatorPassword(QStringLiteral("张三丰"), QStringLiteral("a-(b)+/c")));

    // the administrator is neither changed nor deleted
    rowOf(grid, QStringLiteral("a_name"), QStringLiteral("admin"));
    // Any dialog opening for admin fails the test. Only the refusal messages may appear.
    m_script = [](QDialog *) -> int {
        ADD_FAILURE() << "no dialog for admin";
        return QDialog::Rejected;
    };
    click(&w, "btnModi");
    EXPECT_EQ(m_msg.last(), QStringLiteral("系统管理员不能修改！"));
    click(&w, "btnDelete");
    EXPECT_EQ(m_msg.last(), QStringLiteral("系统管理员不能删除！"));

    // copy and paste from the menu: pasting is open only after a copy
    auto *copy = w.findChild<QAction *>(QStringLiteral("miCopy"));
    auto *paste = w.findChild<QAction *>(QStringLiteral("miPaste"));
    ASSERT_TRUE(copy && paste);
    EXPECT_EQ(paste->text(), QStringLiteral("粘贴操作员(&Z)"));
    EXPECT_FALSE(paste->isEnabled());
    // Copies the selected admin row, which enables paste.
    copy->trigger();
    EXPECT_TRUE(paste->isEnabled());
    // Each paste adds a row under the next free code. The second paste gets 100004 (after 100003),
    // and its name is "复制 admin" followed by that code.
    paste->trigger();
    paste->trigger();
    ASSERT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(grid->currentText(QStringLiteral("a_name")), QStringLiteral("复制 admin100004"));
    render(&w, QStringLiteral("TF_Admin"));

    // 查询(F2): the loaded rows filtered by name or code
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    child<QLineEdit>(&w, "tkey")->setText(QStringLiteral("复制"));
    // F2 runs the same search as btnSearch. "复制" matches the two pasted rows.
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(grid->rowCount(), 2);
    child<QLineEdit>(&w, "tkey")->setText(QStringLiteral("100002"));
    click(&w, "btnSearch");
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->currentText(QStringLiteral("a_name")), QStringLiteral("张三丰"));
    // An empty key shows every loaded row again, all four, before the delete.
    child<QLineEdit>(&w, "tkey")->clear();
    click(&w, "btnSearch");

    // 删除 after the question; No keeps the row
    rowOf(grid, QStringLiteral("a_name"), QStringLiteral("复制 admin100004"));
    m_msg.answers = {MsgAnswer::No};
    click(&w, "btnDelete");
    EXPECT_EQ(m_msg.last(), QStringLiteral("您确定要删除当前操作员吗！"));
    EXPECT_EQ(grid->rowCount(), 4);
    m_msg.answers = {MsgAnswer::Yes};
    click(&w, "btnDelete");
    EXPECT_EQ(grid->rowCount(), 3);

    // opening the window again forgets the copy
    w.hide();
    w.show();
    EXPECT_FALSE(paste->isEnabled());
}

TEST_F(AdminWindows, RolesWindowWithTheRightsTree)
{
    TF_Role w;
    w.show();
    auto *grid = child<DataGrid>(&w, "grid");
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(shownCaptions(grid), (QStringList{QStringLiteral("角色编号"), QStringLiteral("角色名称")}));

    m_script = [&](QDialog *d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("TF_Role_Add"));
        auto *tree = child<RightsTree>(d, "chkTree");
        QStringList groups;
        for (int g = 0; g < tree->topLevelItemCount(); ++g)
            groups << tree->topLevelItem(g)->text(0) + QString::number(tree->topLevelItem(g)->childCount());
        // Each top-level item is a group of rights, with its number of children appended, such as
        // "库存管理4".
        EXPECT_EQ(groups.join(u' '), QStringLiteral("入库管理11 出库管理11 库存管理4 统计报表7 往来帐款7 其它操作12"));
        // rightItem counts from 1 within a group. qtcz 10 is "备份/恢复数据库".
        EXPECT_EQ(tree->rightItem(QStringLiteral("qtcz"), 10)->text(0), QStringLiteral("备份/恢复数据库"));
        // 全选 ticks every right and takes them all back
        auto *all = child<QCheckBox>(d, "chkAll");
        EXPECT_EQ(all->text(), QStringLiteral("全选"));
        all->setChecked(true);
        // Each group's rights are stored as a string of '0'/'1', one per right, in tree order.
        // Ticking all gives twelve ones for qtcz.
        EXPECT_EQ(tree->rights().value(QStringLiteral("qtcz")), QStringLiteral("111111111111"));
        EXPECT_EQ(tree->topLevelItem(0)->checkState(0), Qt::Checked);
        all->setChecked(false);
        EXPECT_EQ(tree->rights().value(QStringLiteral("cggl")), QStringLiteral("00000000000"));
        click(d, "btnOK");
        EXPECT_EQ(m_msg.last(), QStringLiteral("角色名称必须填写！"));
        // a group ticked through its caption, two rights one by one
        tree->topLevelItem(2)->setCheckState(0, Qt::Checked);
        tree->rightItem(QStringLiteral("cggl"), 1)->setCheckState(0, Qt::Checked);
        tree->rightItem(QStringLiteral("cggl"), 3)->setCheckState(0, Qt::Checked);
        // Only cggl rights 1 and 3 are ticked, so the group reads partial, and cggl stores
        // "10100000000".
        EXPECT_EQ(tree->topLevelItem(0)->checkState(0), Qt::PartiallyChecked);
        child<QLineEdit>(d, "tname")->setText(QStringLiteral("采购员"));
        renderDialog(d, QStringLiteral("TF_Role_Add"));
        // F5 saves the dialog just as OK would.
        QTest::keyClick(d, Qt::Key_F5);
        return d->result();
    };
    click(&w, "btnAdd");
    ASSERT_EQ(grid->rowCount(), 2) << m_msg.messages.join(u'|').toStdString();
    EXPECT_EQ(grid->currentText(QStringLiteral("r_name")), QStringLiteral("采购员"));
    EXPECT_EQ(rowsText(QStringLiteral("select cggl,xsgl,kcgl,tjgl,wlzk,qtcz,rcgl from jxc_role where r_sn='100002'")),
              QStringLiteral("10100000000|00000000000|1111|0000000|0000000|000000000000|"));
    render(&w, QStringLiteral("TF_Role"));

    // 修改 shows the stored ticks
    m_script = [&](QDialog *d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("TF_Role_Modi"));
        EXPECT_EQ(child<QLineEdit>(d, "tname")->text(), QStringLiteral("采购员"));
        auto *tree = child<RightsTree>(d, "chkTree");
        EXPECT_EQ(tree->rightItem(QStringLiteral("cggl"), 1)->checkState(0), Qt::Checked);
        EXPECT_EQ(tree->rightItem(QStringLiteral("cggl"), 2)->checkState(0), Qt::Unchecked);
        EXPECT_EQ(tree->rightItem(QStringLiteral("kcgl"), 4)->checkState(0), Qt::Checked);
        // Unticking kcgl right 1 gives "0111". Ticking qtcz right 12 sets the last of its twelve
        // digits.
        tree->rightItem(QStringLiteral("kcgl"), 1)->setCheckState(0, Qt::Unchecked);
        tree->rightItem(QStringLiteral("qtcz"), 12)->setCheckState(0, Qt::Checked);
        renderDialog(d, QStringLiteral("TF_Role_Modi"));
        click(d, "btnOK");
        return d->result();
    };
    emit grid->rowDoubleClicked(grid->currentSourceRow());
    EXPECT_EQ(rowsText(QStringLiteral("select kcgl,qtcz from jxc_role where r_sn='100002'")), QStringLiteral("0111|000000000001"));

    // the built-in role: not changed; a role in use: not deleted; an unused one after the question
    rowOf(grid, QStringLiteral("r_sn"), QStringLiteral("100001"));
    m_script = [](QDialog *) -> int {
        ADD_FAILURE() << "no dialog for the built-in role";
        return QDialog::Rejected;
    };
    click(&w, "btnModi");
    EXPECT_EQ(m_msg.last(), QStringLiteral("系统管理员不能修改！"));
    click(&w, "btnDelete");
    EXPECT_EQ(m_msg.last(), QStringLiteral("该角色已在使用，不能删除！"));
    rowOf(grid, QStringLiteral("r_sn"), QStringLiteral("100002"));
    m_msg.answers = {MsgAnswer::Yes};
    click(&w, "btnDelete");
    // The question is the last message, so a successful delete shows nothing after it.
    EXPECT_EQ(m_msg.last(), QStringLiteral("您确定要删除选中的角色吗？"));
    EXPECT_EQ(grid->rowCount(), 1);
}

// The sets restores kept are listed in the account-set window and dropped there.
TEST_F(AdminWindows, AccountSetWindowListsAndDropsKeptSets)
{
    session().ztDbName = QStringLiteral("jxc.mdb");
    addSet(QStringLiteral("jxc_100002.mdb"));
    const QString backup = folder(QStringLiteral("b")) + QStringLiteral("/b.DAT");
    ASSERT_TRUE(admin::backupSetOf(m_settings, QStringLiteral("jxc_100002.mdb"), backup).ok());
    // A fixed time makes the kept file's name predictable: the set's file name plus
    // ".20261213_164700.bak".
    const admin::CopyOutcome restored = admin::restoreSetOf(m_settings, QStringLiteral("jxc_100002.mdb"), backup, nullptr, {},
                                                            QDateTime(QDate(2026, 12, 13), QTime(16, 47, 0)));
    ASSERT_TRUE(restored.ok()) << restored.error.toStdString();

    TF_Ztgl w;
    w.show();
    m_script = [&](QDialog *d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("TF_Ztgl_Kept"));
        auto *list = child<QTableWidget>(d, "grid");
        // One kept set, shown as its file, the set it came from, when it was kept, and "否" in the
        // last column.
        EXPECT_EQ(list->rowCount(), 1);
        QStringList row;
        for (int c = 0; c < list->columnCount(); ++c)
            row << list->item(0, c)->text();
        EXPECT_EQ(row, QStringList({QStringLiteral("jxc_100002.mdb.20261213_164700.bak"), QStringLiteral("jxc_100002.mdb"),
                                    QStringLiteral("2026-12-13 16:47:00"), QStringLiteral("否")}));
        renderDialog(d, QStringLiteral("TF_Ztgl_Kept"));
        m_msg.answers = {MsgAnswer::No};
        // No to the question keeps the row. Yes removes both the row and the file.
        click(d, "btnDrop");
        EXPECT_EQ(list->rowCount(), 1) << "kept when the user says no";
        m_msg.answers = {MsgAnswer::Yes};
        click(d, "btnDrop");
        EXPECT_EQ(m_msg.last(), QStringLiteral("删除保留的原帐套“jxc_100002.mdb.20261213_164700.bak”后不能再找回，\r\n\r\n确定要删除吗？"));
        EXPECT_EQ(list->rowCount(), 0);
        return int(QDialog::Rejected);
    };
    // The N3 action opens the list of kept sets, handled by the script above.
    w.findChild<QAction *>(QStringLiteral("N3"))->trigger();
    // Only the kept copy is deleted; the set's own file remains.
    EXPECT_FALSE(QFile::exists(m_settings.dataFolder() + QStringLiteral("/jxc_100002.mdb.20261213_164700.bak")));
    EXPECT_TRUE(QFile::exists(m_settings.dataFolder() + QStringLiteral("/jxc_100002.mdb")));
}

} // namespace
} // namespace jxc::test
