// The money windows driven as a user would: the partner typed into the search line and taken
// from the picker, the entry dialog filled and confirmed with F5, both views read back.
#include "support/admin_session.h"
#include "support/books_fixture.h"
#include "support/engine_gate.h"
#include "support/wait_for.h"
#include "support/widget_lookup.h"

#include "accounts/ui/accounts_windows.h"
#include "accounts/ui/entry_window.h"
#include "accounts/ui/ledger_window.h"
#include "accounts/ui/range_partner_bar.h"
#include "master/partner_book.h"
#include "master/ui/modal_runner.h"
#include "ui/background_query.h"
#include "ui/data_grid.h"
#include "ui/date_preset_menu.h"
#include "ui/date_range_edit.h"
#include "ui/grid_exporter.h"
#include "ui/grid_footer.h"
#include "ui/message_service.h"
#include "ui/number_edit.h"
#include "ui/partner_picker.h"
#include "ui/query_progress.h"
#include "ui/record_table_model.h"
#include "ui/report.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>

// Lets gtest print a QString in a failure message as its UTF-8 text between quotes, instead of as
// raw bytes.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace jxc::test {
namespace {

// Each test starts signed in as admin, with messages going to a recorder and every modal dialog
// going to the script in m_script. It has one customer with an opening balance of 500 and one
// supplier with 800, both dated 2015.
class MoneyWindows : public BooksFixture
{
protected:
    void SetUp() override
    {
        // The base setup runs first because partner() below writes to the books through execSql.
        BooksFixture::SetUp();
        signInAsAdmin();
        MessageService::setInstance(&m_msg);
        // Dialogs shown modally go to m_script, and the value it returns becomes the dialog's
        // result. With no script set, a dialog counts as Rejected.
        setModalRunner([this](QDialog *d) { return m_script ? m_script(d) : int(QDialog::Rejected); });
        // These openings give the figures checked later: 500 − 200 = 300 for the customer, and 800
        // − 300, then 800 − 350, for the supplier.
        m_customer = partner(PartnerBook::customers(), QStringLiteral("东方商场"), 500);
        m_supplier = partner(PartnerBook::suppliers(), QStringLiteral("宏达五金"), 800);
    }
    void TearDown() override
    {
        // Every hook that captures this fixture, or a test's locals, is cleared before the base
        // teardown, so none of them outlives the objects it points at.
        setModalRunner({});
        Report::setPreviewHandler({});
        GridExporter::setFileNameProvider({});
        MessageService::setInstance(nullptr);
        BooksFixture::TearDown();
    }

    // A partner whose opening row lies long before this month.
    static QString partner(const PartnerBook &book, const QString &name, double opening)
    {
        // Only the name and the opening amount are set; the code that book.add chooses comes back
        // in its value.
        PartnerInput in;
        in.name = name;
        in.amount = opening;
        const QString code = book.add(in).value;
        // Moves every ledger row of this code and side to 2015-06-01, so the opening lies before
        // any range that starts this month. k_type keeps a customer and a supplier that share a
        // code apart.
        execSql(QStringLiteral("update jxc_ysyfk set k_rq='2015-06-01' where k_ghskh=? and k_type=?"), {code, book.kind().type});
        return code;
    }

    // Chinese comes in through the input method, committed as a whole.
    static void type(QWidget *w, const QString &text)
    {
        QInputMethodEvent e;
        e.setCommitString(text);
        // sendEvent delivers at once, so the widget already holds the whole commit string when
        // type returns; key clicks could not enter Chinese characters.
        QApplication::sendEvent(w, &e);
    }

    // Types part of the name into the search line and takes the picker's first row with Enter.
    static void choosePartner(RangePartnerBar *bar, const QString &typed)
    {
        type(bar->partnerBox(), typed);
        // Exactly one matching row is required so that Enter takes the intended partner. An ASSERT
        // here only leaves this helper, so the calling test carries on.
        ASSERT_TRUE(bar->picker()->isVisible());
        ASSERT_EQ(bar->picker()->grid()->rowCount(), 1);
        QTest::keyClick(bar->partnerBox(), Qt::Key_Return);
        // Choosing closes the picker and puts the full name into the search line.
        EXPECT_FALSE(bar->picker()->isVisible());
    }

    // Fills the dialog as the user would and confirms with F5.
    int fill(QDialog *d, double amount, const QString &note)
    {
        // The amount box is cleared first because a dialog opened through 修改 already holds the
        // saved amount, such as 300.
        auto *amountEdit = child<NumberEdit>(d, "tje");
        amountEdit->clear();
        // QString::number writes 200 as "200" and 98765.4 as "98765.4", typed one key at a time.
        QTest::keyClicks(amountEdit, QString::number(amount));
        auto *noteEdit = child<QLineEdit>(d, "tnote");
        noteEdit->clear();
        type(noteEdit, note);
        // F5 confirms; the dialog's result is what the modal runner hands back to the window.
        QTest::keyClick(d, Qt::Key_F5);
        return d->result();
    }

    static QString column(const DataGrid *grid, int viewRow, const QString &field)
    {
        // Maps the field to its visible column; the field must be shown in the grid.
        return grid->model()->displayText(viewRow, grid->model()->visibleColumnOf(field));
    }
    // Cells are joined with | and rows with a line break, in the grid's view order, matching the
    // expected strings below.
    static QString rows(const DataGrid *grid, const QStringList &fields)
    {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r) {
            QStringList cells;
            for (const QString &f : fields)
                cells << column(grid, r, f);
            out << cells.join(u'|');
        }
        return out.join(u'\n');
    }

    // Records every message; last() is the latest text, and answers queues the replies to
    // questions.
    RecordingMessageService m_msg;
    // Set before each button that opens a dialog; it drives that dialog and returns its result.
    std::function<int(QDialog *)> m_script;
    QString m_customer, m_supplier;
};

TEST_F(MoneyWindows, CollectionAndPaymentThenBothViews)
{
    // ---- a collection from the customer
    EntryWindow collections(EntryKind::Collection);
    collections.show();
    EXPECT_EQ(collections.windowTitle(), QStringLiteral("收款登记"));
    EXPECT_EQ(collections.grid()->rowCount(), 0);
    // Add with no partner chosen gives a warning and opens no dialog, since m_script is still
    // empty.
    child<QPushButton>(collections, "btnAdd")->click();
    EXPECT_EQ(m_msg.last(), QStringLiteral("请选择客户！"));

    choosePartner(collections.bar(), QStringLiteral("东方"));
    EXPECT_EQ(collections.bar()->partnerBox()->text(), QStringLiteral("东方商场"));
    QStringList seen;
    // The script first presses F5 with the amount still at 0 to check the refusal, then fills the
    // dialog properly. seen records what the dialog opened with.
    m_script = [&](QDialog *d) -> int {
        seen << d->objectName() + u' ' + d->windowTitle() + u' ' + child<QLineEdit>(d, "tname")->text() + u' '
                    + child<QLineEdit>(d, "tye")->text();
        QTest::keyClick(d, Qt::Key_F5); // amount 0 first
        EXPECT_EQ(m_msg.last(), QStringLiteral("收款不能为0！"));
        return fill(d, 200, QStringLiteral("转账"));
    };
    child<QPushButton>(collections, "btnAdd")->click();
    // A single entry shows the dialog opened once, carrying the customer's current balance of
    // 500.00 in tye.
    EXPECT_EQ(seen, QStringList{QStringLiteral("TF_Ysksk_Sele 增加收款 东方商场 500.00")});
    ASSERT_EQ(collections.grid()->rowCount(), 1);
    // Amounts show with ￥ and two decimals; a_name is the signed-in user.
    EXPECT_EQ(rows(collections.grid(), {"kh_name", "k_sfje", "k_note", "a_name"}), QStringLiteral("东方商场|￥200.00|转账|admin"));
    EXPECT_EQ(collections.grid()->countText(), QStringLiteral("记录数：1"));
    QStringList listed;
    // The preview handler captures the first page's texts instead of showing a preview. It stays
    // set, so the ledger's print below also fills listed.
    Report::setPreviewHandler([&](const Report &r) { listed = r.pageTexts(0); });
    child<QPushButton>(collections, "btnPrint")->click();
    for (const char *text : {"收款登记表", "收款金额", "收款方式", "东方商场", "转账", "金额合计：200.00"})
        EXPECT_TRUE(listed.contains(QString::fromUtf8(text))) << text << " in " << listed.join(u' ').toStdString();

    // ---- a payment to the supplier, corrected once through 修改
    EntryWindow payments(EntryKind::Payment);
    payments.show();
    choosePartner(payments.bar(), QStringLiteral("宏达"));
    m_script = [&](QDialog *d) { return fill(d, 300, QStringLiteral("电汇")); };
    child<QPushButton>(payments, "btnAdd")->click();
    ASSERT_EQ(payments.grid()->rowCount(), 1);
    m_script = [&](QDialog *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("修改付款"));
        // The modify dialog opens with the saved amount, and tye shows the balance without this
        // row.
        EXPECT_EQ(child<NumberEdit>(d, "tje")->value(), 300);
        EXPECT_EQ(child<QLineEdit>(d, "tye")->text(), QStringLiteral("500.00")); // 800 − 300
        return fill(d, 350, QStringLiteral("电汇"));
    };
    child<QPushButton>(payments, "btnModify")->click();
    EXPECT_EQ(rows(payments.grid(), {"ghs_name", "k_sfje"}), QStringLiteral("宏达五金|￥350.00"));
    // The supplier's stored balance follows the corrected amount: 800 − 350 = 450.
    EXPECT_EQ(getSqlValue(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn=?"), {m_supplier}), QStringLiteral("450"));

    // ---- the receivable view: an opening line, then the collection; the summary closes at 300
    LedgerWindow receivables(LedgerViewSpec::customers());
    // In the window's default range, the 2015 opening is brought in as a 期初应收 line of 500,
    // followed by the collection, which leaves 300.
    receivables.show();
    const QStringList detailFields{"kh_name", "k_djtxt", "k_qcje", "k_sfje", "k_ljje", "k_note"};
    EXPECT_EQ(rows(receivables.detailGrid(), detailFields),
              QStringLiteral("东方商场|期初应收|￥500.00|￥0.00|￥500.00|\n东方商场|收款|￥0.00|￥200.00|￥300.00|转账"));
    EXPECT_EQ(receivables.detailGrid()->sumText("k_sfje"), QStringLiteral("200.00"));
    child<QPushButton>(receivables, "btnPrint")->click();
    for (const char *text : {"应收款明细表", "期初应收", "本期应收合计：0.00", "本期已收合计：200.00"})
        EXPECT_TRUE(listed.contains(QString::fromUtf8(text))) << text << " in " << listed.join(u' ').toStdString();
    // rHzb switches the window to its summary view, one line per customer.
    child<QRadioButton>(receivables, "rHzb")->click();
    ASSERT_TRUE(receivables.showingSummary());
    EXPECT_EQ(rows(receivables.summaryGrid(), {"kh_name", "qcje", "yfje", "sfje", "wfje"}),
              QStringLiteral("东方商场|￥500.00|￥0.00|￥200.00|￥300.00"));

    // Its print: the summary with the range and the totals.
    QStringList printed;
    // A fresh handler fills printed, so only the summary's print is checked here.
    Report::setPreviewHandler([&](const Report &r) { printed = r.pageTexts(0); });
    child<QPushButton>(receivables, "btnPrint")->click();
    EXPECT_TRUE(printed.contains(QStringLiteral("应收款汇总表")));
    EXPECT_TRUE(printed.contains(QStringLiteral("金额合计：")));
    EXPECT_TRUE(printed.contains(QStringLiteral("300.00"))) << printed.join(u' ').toStdString();

    // ---- the payable view over all time, for the supplier typed into the search line
    LedgerWindow payables(LedgerViewSpec::suppliers());
    payables.show();
    // Over all time the 2015 opening row falls inside the range, so it shows as its own 期初金额 row
    // rather than as a brought-in line.
    payables.bar()->range()->presetMenu()->apply(DatePreset::AllTime);
    choosePartner(payables.bar(), QStringLiteral("宏达"));
    EXPECT_EQ(rows(payables.detailGrid(), {"ghs_name", "k_djtxt", "k_qcje", "k_sfje", "k_ljje"}),
              QStringLiteral("宏达五金|期初金额|￥800.00|￥0.00|￥800.00\n宏达五金|付款|￥0.00|￥350.00|￥450.00"));
    const QString file = m_dir.filePath(QStringLiteral("payables.csv"));
    // A fixed path replaces the file dialog, so the export writes straight to the test's folder.
    GridExporter::setFileNameProvider([&](QWidget *, const QString &) { return file; });
    child<QPushButton>(payables, "btnExport")->click();
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString exported = QString::fromUtf8(csv.readAll());
    // The CSV carries the column captions as well as the rows.
    EXPECT_TRUE(exported.contains(QStringLiteral("供货商名称"))) << exported.toStdString();
    EXPECT_TRUE(exported.contains(QStringLiteral("付款"))) << exported.toStdString();

    // Deleting the collection asks first and takes it out of the customer's balance.
    m_msg.answers = {MsgAnswer::Yes};
    child<QPushButton>(collections, "btnDelete")->click();
    EXPECT_EQ(m_msg.last(), QStringLiteral("您确定要删除该应收款信息吗！"));
    EXPECT_EQ(collections.grid()->rowCount(), 0);
    // With the collection gone, the customer's stored balance returns from 300 to 500.
    EXPECT_EQ(getSqlValue(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn=?"), {m_customer}), QStringLiteral("500"));
}

// Each window on a 1366×768 screen with a few rows: every caption and figure of the grids shown
// whole, the footer under them. JXC_SHOT_DIR=<folder> keeps the pictures for a look.
TEST_F(MoneyWindows, WindowsShowTheirColumnsWhole)
{
    // Wide amounts and a long note, dated today, test whether the columns fit their widest text.
    AccountEntries(EntryKind::Collection).add({m_customer, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
                                               1234567.89, QStringLiteral("月底结清上季度货款")});
    AccountEntries(EntryKind::Payable).add({m_supplier, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
                                            98765.4, QStringLiteral("运费")});
    // Every window is a QDialog and is owned here, so each is destroyed at the end of the test.
    std::vector<std::unique_ptr<QDialog>> windows;
    for (EntryKind k : {EntryKind::Receivable, EntryKind::Collection, EntryKind::Payable, EntryKind::Payment})
        windows.emplace_back(new EntryWindow(k));
    windows.emplace_back(new LedgerWindow(LedgerViewSpec::customers()));
    windows.emplace_back(new LedgerWindow(LedgerViewSpec::suppliers()));
    windows.emplace_back(new EntryDialog(EntryKind::Payment, m_supplier, 0));
    const QString shots = qEnvironmentVariable("JXC_SHOT_DIR");
    const auto check = [&](QDialog *w, const QString &picture) {
        // Lets layout and column sizing settle before the header is measured.
        QApplication::processEvents();
        for (DataGrid *grid : w->findChildren<DataGrid *>()) {
            // Hidden grids and grids inside a panel whose name starts with RzPanel are not
            // measured.
            if (!grid->isVisible() || grid->parent()->objectName().startsWith(QStringLiteral("RzPanel")))
                continue;
            const QHeaderView *header = grid->view()->horizontalHeader();
            const QFontMetrics fm(grid->view()->font());
            for (int c = 0; c < grid->model()->visibleColumnCount(); ++c) {
                // A column must fit its caption in the header font and every cell in the view
                // font, plus 8 pixels. Its right edge must also lie within the viewport.
                int widest = QFontMetrics(header->font()).horizontalAdvance(grid->model()->visibleColumn(c).caption);
                for (int r = 0; r < grid->rowCount(); ++r)
                    widest = std::max(widest, fm.horizontalAdvance(grid->model()->displayText(r, c)));
                EXPECT_GE(header->sectionSize(c), widest + 8)
                    << picture.toStdString() << " " << grid->model()->visibleColumn(c).caption.toStdString();
                EXPECT_LE(header->sectionViewportPosition(c) + header->sectionSize(c), grid->view()->viewport()->width())
                    << picture.toStdString() << " " << grid->model()->visibleColumn(c).caption.toStdString();
            }
            EXPECT_TRUE(grid->footer()->isVisible()) << picture.toStdString();
        }
        if (!shots.isEmpty())
            w->grab().save(QDir(shots).filePath(picture + QStringLiteral(".png")));
    };
    for (auto &w : windows) {
        w->show();
        // The entry dialog keeps its own size; every other window gets 1366×768.
        if (!qobject_cast<EntryDialog *>(w.get()))
            w->resize(1366, 768);
        auto *ledger = qobject_cast<LedgerWindow *>(w.get());
        // All time brings both the 2015 openings and today's rows into the ledger views.
        if (ledger)
            ledger->bar()->range()->presetMenu()->apply(DatePreset::AllTime);
        check(w.get(), w->objectName());
        if (ledger) {
            child<QRadioButton>(ledger, "rHzb")->click();
            // The summary view of the same ledger is checked too, saved under the _hz suffix.
            check(ledger, w->objectName() + QStringLiteral("_hz"));
        }
    }
    // The picker open under the search line.
    auto *entries = static_cast<EntryWindow *>(windows.front().get());
    type(entries->bar()->partnerBox(), QStringLiteral("东"));
    QApplication::processEvents();
    // Typing a single character opens the picker, and the grid's footer must stay visible under
    // it.
    EXPECT_TRUE(entries->bar()->picker()->isVisible());
    EXPECT_TRUE(entries->grid()->footer()->isVisible());
    if (!shots.isEmpty())
        entries->grab().save(QDir(shots).filePath(QStringLiteral("TF_Yskdj_picker.png")));
}

// The receivable detail over every date read a line at a time: the footer's sums are the
// engine's over every line from the first look, the print reads them all first. A detail
// still running after half a second shows the notice; 取消 stops it and F2 answers whole.
TEST_F(MoneyWindows, DetailReadAsItScrollsAndStopped)
{
    // Three entries in 2024 plus the 2015 opening make four detail lines over all time.
    for (const auto &[kind, date, amount] : {std::tuple{EntryKind::Receivable, "2024-01-05", 100.0},
                                             {EntryKind::Receivable, "2024-02-05", 200.0},
                                             {EntryKind::Collection, "2024-03-05", 50.0}})
        AccountEntries(kind).add({m_customer, QString::fromLatin1(date), amount, QString()});
    test::EngineGate gate;
    // Every connection that BackgroundQuery opens is watched by the gate, so the test can hold a
    // statement at the engine.
    BackgroundQuery::setConnectionHook([&gate](Database &db) { gate.watch(db); });
    {
        LedgerWindow w(LedgerViewSpec::customers());
        DataGrid *detail = w.detailGrid();
        // With a fetch step of 1, the model reads one row per fetch, so only the first line is
        // loaded until the grid scrolls.
        detail->model()->setFetchStep(1);
        w.show();
        w.resize(1366, 768);
        w.bar()->range()->presetMenu()->apply(DatePreset::AllTime);
        const auto footers = [&] {
            return detail->sumText(QStringLiteral("k_qcje")) + u'|' + detail->sumText(QStringLiteral("k_yfje")) + u'|'
                + detail->sumText(QStringLiteral("k_sfje"));
        };
        // The opening 500 of 2015, owed 100 and 200, paid 50.
        EXPECT_EQ(detail->model()->rowCount(), 1);
        EXPECT_EQ(w.detailQuery()->rows()->recordCount(), 1); // no more read from the engine
        // The footer's sums and the count of 4 cover every line even though one row is loaded: 500
        // opening, 100 + 200 owed, 50 paid.
        EXPECT_EQ(footers(), QStringLiteral("500.00|300.00|50.00"));
        EXPECT_EQ(detail->countText(), QStringLiteral("记录数：4"));
        QStringList listed;
        Report::setPreviewHandler([&](const Report &r) { listed = r.pageTexts(0); });
        // Printing reads the remaining rows first, so the report's totals match the footer.
        child<QPushButton>(w, "btnPrint")->click();
        for (const char *text : {"本期应收合计：300.00", "本期已收合计：50.00"})
            EXPECT_TRUE(listed.contains(QString::fromUtf8(text))) << text << " in " << listed.join(u' ').toStdString();

        // Once armed, the gate holds the next statement that reaches the engine.
        gate.arm();
        bool sawNotice = false;
        // When the notice appears, the slot waits until the statement is held, records whether the
        // notice and the busy query are showing, then clicks 取消 and lets the statement go.
        QObject::connect(w.progress(), &QueryProgress::appeared, &w, [&] {
            test::waitFor([&] { return gate.hasEntered(); });
            sawNotice = w.progress()->isVisible() && w.detailQuery()->isBusy();
            QTest::mouseClick(w.progress()->cancelButton(), Qt::LeftButton);
            gate.release();
        });
        QTest::keyClick(&w, Qt::Key_F2);
        EXPECT_TRUE(sawNotice);
        // A cancelled run leaves the detail empty and the window open.
        EXPECT_EQ(w.detailQuery()->outcome(), BackgroundQuery::Outcome::Cancelled);
        EXPECT_EQ(detail->rowCount(), 0);
        EXPECT_TRUE(w.isVisible());
        QTest::keyClick(&w, Qt::Key_F2);
        EXPECT_FALSE(w.detailQuery()->isBusy());
        // F2 reruns the query to the end, loading one row again with the same totals as before.
        EXPECT_EQ(detail->rowCount(), 1);
        EXPECT_EQ(footers(), QStringLiteral("500.00|300.00|50.00"));
    }
    // The hook is cleared only after the window's scope has closed, so no connection it watched is
    // still in use.
    BackgroundQuery::setConnectionHook({});
}

// The main window opens the six windows by these names.
TEST_F(MoneyWindows, RegistersTheSixWindows)
{
    QStringList names;
    // The callback receives each window's name and factory. Each window is made with no parent and
    // deleted at once; only its name, objectName and title are kept.
    registerAccountsWindows([&](const QString &name, std::function<QDialog *(QWidget *)> make) {
        std::unique_ptr<QDialog> w(make(nullptr));
        names << name + u' ' + w->objectName() + u' ' + w->windowTitle();
    });
    EXPECT_EQ(names, (QStringList{"TF_Yskdj TF_Yskdj 应收款登记", "TF_Ysksk TF_Ysksk 收款登记", "TF_Yfkdj TF_Yfkdj 应付款登记",
                                  "TF_Yfkfk TF_Yfkfk 付款登记", "TF_Yskgl TF_Yskgl 应收款管理", "TF_Yfkgl TF_Yfkgl 应付款管理"}));
}

} // namespace
} // namespace jxc::test
