// Supplier, customer and department choosers, the goods class tree and goods picker, on a
// fresh account set.
#include "db/datamodule.h"
#include "support/books_fixture.h"
#include "ui/data_grid.h"
#include "ui/goods_class_tree.h"
#include "ui/goods_picker.h"
#include "ui/partner_panel.h"
#include "ui/partner_picker.h"
#include "ui/record_table_model.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace jxc;

namespace {

// Types any text, Chinese included, as key presses (QTest::keyClicks knows ASCII only).
void typeInto(QWidget *w, const QString &text)
{
    // Each character goes out as a single KeyPress whose key code is 0 and whose text is that
    // character, so the receiving widget has to act on the event text. No key release is sent.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// Returns the field's text for each row the grid's model currently matches, in view order. Tests
// therefore compare what a filtered grid shows, not the whole recordset.
QStringList column(const DataGrid &grid, const QString &field)
{
    QStringList out;
    const Recordset *rs = grid.model()->recordset();
    for (int r : grid.model()->matchedSourceRows())
        out << rs->cellText(r, rs->fieldIndex(field));
    return out;
}

// Adds three suppliers and one customer to the fixture's account set. The expected lists also hold
// 普通供货商, 普通客户 and four departments, which must therefore come from that account set.
class PickersTest : public jxc::test::BooksFixture
{
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        const QString ghs = "insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lxr,ghs_tele,ghs_address,ghs_forbid,"
                            "ghs_default) values (?,?,?,?,?,?,?,0)";
        execSql(ghs, {"100002", "华为配件厂", "HWPJC", "张三", "13800001111", "深圳南山", 0});
        // Supplier 100003 is the only one with ghs_forbid set, and no expected list below contains
        // it. The pickers are thus expected to leave forbidden suppliers out.
        execSql(ghs, {"100003", "停用供货商", "TYGHS", "", "", "", 1});
        execSql(ghs, {"100004", "广州五金", "GZWJ", "李四", "020-555", "广州天河", 0});
        execSql("insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_tele,kh_address,kh_forbid) values (?,?,?,?,?,0)",
                {"100002", "深圳客户", "SZKH", "0755-1", "深圳福田"});
    }
};

// A filter key may match the name, the short code (any letter case: gzwj finds GZWJ), the phone
// (020) or the address (深圳 finds 华为配件厂 through 深圳南山). The catch-all words 全部供货商 and 当前客户 filter
// nothing. The department key 1000 keeps all four rows.
TEST_F(PickersTest, EachPartnerKindListsItsRowsAndFiltersOnItsFields)
{
    struct Case {
        PartnerConfig config;
        const char *key;
        QStringList all, filtered;
    };
    const Case cases[] = {
        {PartnerConfig::supplier(), "深圳", {"普通供货商", "华为配件厂", "广州五金"}, {"华为配件厂"}},
        {PartnerConfig::supplier(), "gzwj", {"普通供货商", "华为配件厂", "广州五金"}, {"广州五金"}},
        {PartnerConfig::supplier(), "020", {"普通供货商", "华为配件厂", "广州五金"}, {"广州五金"}},
        {PartnerConfig::supplier(), "全部供货商", {"普通供货商", "华为配件厂", "广州五金"}, {"普通供货商", "华为配件厂", "广州五金"}},
        {PartnerConfig::customer(), "sz", {"普通客户", "深圳客户"}, {"深圳客户"}},
        {PartnerConfig::customer(), "当前客户", {"普通客户", "深圳客户"}, {"普通客户", "深圳客户"}},
        {PartnerConfig::department(), "1000", {"生产部", "设备部", "工程部", "其他部门"}, {"生产部", "设备部", "工程部", "其他部门"}},
        {PartnerConfig::department(), "工程", {"生产部", "设备部", "工程部", "其他部门"}, {"工程部"}},
    };
    for (const Case &c : cases) {
        // Each case builds a fresh picker, so no filter carries over from the case before it.
        PartnerPicker picker(c.config);
        picker.reload();
        EXPECT_EQ(column(*picker.grid(), c.config.nameField), c.all) << c.key;
        picker.filterBy(QString::fromUtf8(c.key));
        EXPECT_EQ(column(*picker.grid(), c.config.nameField), c.filtered) << c.key;
    }
    // searchKey trims the typed text and turns the catch-all phrase into an empty key. Any other
    // text is only trimmed.
    EXPECT_EQ(PartnerConfig::supplier().searchKey(" 全部供货商 "), "");
    EXPECT_EQ(PartnerConfig::customer().searchKey(" 深圳 "), "深圳");
}

TEST_F(PickersTest, PanelOpensOnTypingAndWritesTheChosenSupplierBack)
{
    QWidget window;
    QLineEdit tghs(&window);
    PartnerPanel panel(PartnerConfig::supplier(), &window);
    // After attachTo, typing in the box opens the panel and copies the text into the panel's own
    // search edit.
    panel.attachTo(&tghs);
    panel.hide();
    window.show();
    QSignalSpy chosen(&panel, &PartnerChooser::chosen);

    // The apostrophe is typed last so that its refusal shows as a missing final character. Only
    // HWPJC among the short codes matches hw, which leaves one row.
    QTest::keyClicks(&tghs, "hw'");
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(tghs.text(), "hw"); // the quote is refused as typed
    EXPECT_EQ(panel.searchEdit()->text(), "hw");
    EXPECT_EQ(panel.grid()->rowCount(), 1);
    // F5 takes the current row. It emits chosen with code and name, writes the name into the
    // attached box and hides the panel.
    EXPECT_TRUE(panel.handleKey(Qt::Key_F5));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toString(), "100002");
    EXPECT_EQ(chosen[0][1].toString(), "华为配件厂");
    EXPECT_EQ(tghs.text(), "华为配件厂");
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(panel.handleKey(Qt::Key_F5)); // a hidden panel leaves the keys to the window

    QSignalSpy add(&panel, &PartnerPanel::addRequested);
    QSignalSpy modify(&panel, &PartnerPanel::modifyRequested);
    // Emptying the search brings back all three suppliers in list order: 普通供货商, 华为配件厂, 广州五金. View
    // row 2 is therefore 100004.
    panel.showChooser();
    panel.searchEdit()->setText("");
    panel.grid()->selectViewRow(2);
    // F8 asks for a new supplier with no argument, while F9 passes the selected row's code.
    EXPECT_TRUE(panel.handleKey(Qt::Key_F8));
    EXPECT_TRUE(panel.handleKey(Qt::Key_F9));
    EXPECT_EQ(add.count(), 1);
    ASSERT_EQ(modify.count(), 1);
    EXPECT_EQ(modify[0][0].toString(), "100004");
    panel.searchEdit()->setText("no such supplier");
    // With no matching row, OK emits nothing and the count stays at the one choice made earlier.
    panel.okButton()->click(); // nothing to take
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_TRUE(panel.handleKey(Qt::Key_Escape));
    EXPECT_FALSE(panel.isVisible());
}

// The balance a panel or picker shows is the ledger's (ghs_lwje, kh_lwje), read again each
// time it opens, not the copy ghs_lwje2 the supplier window refreshes.
TEST_F(PickersTest, PanelsAndPickersShowTheCurrentBalance)
{
    // The copy is set to 0 while the ledger holds another value. A chooser that read ghs_lwje2
    // would show ￥0.00 instead of the expected amount.
    execSql("update jxc_ghsxx set ghs_lwje=25545.48,ghs_lwje2=0 where ghs_sn='100002'");
    execSql("update jxc_khxx set kh_lwje=-12.5 where kh_sn='100002'");
    struct Case {
        PartnerConfig config;
        const char *caption;
        const char *code;
        const char *before;
        const char *update;
        const char *after;
    };
    // Amounts carry a currency sign and thousands separators, and a negative sign goes before the
    // currency sign. The value 7.125 shows as ￥7.13, two places after rounding.
    const Case cases[] = {
        {PartnerConfig::supplier(), "我方应付金额", "100002", "￥25,545.48",
         "update jxc_ghsxx set ghs_lwje=300 where ghs_sn='100002'", "￥300.00"},
        {PartnerConfig::customer(), "我方应收金额", "100002", "-￥12.50",
         "update jxc_khxx set kh_lwje=7.125 where kh_sn='100002'", "￥7.13"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        QWidget window;
        PartnerPanel panel(c.config, &window);
        PartnerPicker picker(c.config, &window);
        window.show();
        // Both panel and picker are driven through their PartnerChooser base, so each case checks
        // the same behaviour twice.
        for (PartnerChooser *chooser : {static_cast<PartnerChooser *>(&panel), static_cast<PartnerChooser *>(&picker)}) {
            // Finds the visible column with the case's caption, then the matched row with the
            // case's code, and returns the model's display text. The fallback string turns a
            // missing column into a readable failure.
            const auto balance = [&] {
                const RecordTableModel *m = chooser->grid()->model();
                const Recordset *rs = m->recordset();
                for (int col = 0; rs && col < m->visibleColumnCount(); ++col) {
                    if (m->visibleColumn(col).caption != QString::fromUtf8(c.caption))
                        continue;
                    for (int r = 0; r < m->matchedRowCount(); ++r)
                        if (rs->cellText(m->sourceRow(r), rs->fieldIndex(c.config.codeField)) == c.code)
                            return m->displayText(r, col);
                }
                return QString("no balance column");
            };
            chooser->showChooser();
            EXPECT_EQ(balance(), QString::fromUtf8(c.before));
            chooser->hideChooser();
            // The ledger changes while the chooser is hidden. Seeing the new value after
            // showChooser proves the data is read again on each opening.
            execSql(QString::fromUtf8(c.update));
            chooser->showChooser();
            EXPECT_EQ(balance(), QString::fromUtf8(c.after));
            chooser->hideChooser();
            // The balance is put back so that the second chooser in the loop starts from the same
            // before value.
            execSql(c.config.codeField == "ghs_sn" ? "update jxc_ghsxx set ghs_lwje=25545.48 where ghs_sn='100002'"
                                                   : "update jxc_khxx set kh_lwje=-12.5 where kh_sn='100002'");
        }
    }
}

TEST_F(PickersTest, PickerServesSeveralBoxesAndAsksForTheirQuery)
{
    QWidget window;
    QLineEdit tab2(&window), tab3(&window);
    PartnerPicker picker(PartnerConfig::supplier(), &window);
    // One picker serves both boxes. Whichever box was typed into last becomes the target that
    // buttons and double-clicks write to.
    picker.attachTo(&tab2);
    picker.attachTo(&tab3);
    picker.hide();
    window.show();
    QSignalSpy query(&picker, &PartnerPicker::queryRequested);

    typeInto(&tab3, "广州");
    EXPECT_TRUE(picker.isVisible());
    EXPECT_EQ(picker.target(), &tab3);
    EXPECT_EQ(column(*picker.grid(), "ghs_name"), QStringList{"广州五金"});
    // The all button writes the catch-all text into the target only, hides the picker and emits
    // queryRequested with that box.
    picker.allButton()->click();
    EXPECT_EQ(tab3.text(), "全部供货商");
    EXPECT_FALSE(picker.isVisible());
    ASSERT_EQ(query.count(), 1);
    EXPECT_EQ(query[0][0].value<QLineEdit *>(), &tab3);

    typeInto(&tab2, "普通");
    // The current button writes into tab2, the new target, and emits the second queryRequested.
    // tab3 keeps the text written earlier.
    picker.currentButton()->click();
    EXPECT_EQ(tab2.text(), "当前供货商");
    EXPECT_EQ(tab3.text(), "全部供货商");

    tab2.clear();
    typeInto(&tab2, "华为");
    // After the 华为 filter only one row is left, and row 0 is 华为配件厂. Double-clicking it writes the
    // name back and emits the third queryRequested.
    emit picker.grid()->rowDoubleClicked(0);
    EXPECT_EQ(tab2.text(), "华为配件厂");
    EXPECT_EQ(query.count(), 3);
    EXPECT_EQ(query.last()[0].value<QLineEdit *>(), &tab2);
}

TEST_F(PickersTest, GridOverASharedQueryFollowsItsReopening)
{
    // The named query is shared by reference, so reopening it elsewhere changes what every grid
    // set on it reads.
    Query &q = F_DataModule->query("Q_Ghsxx");
    q.setSql("select * from jxc_ghsxx order by id");
    q.open();
    DataGrid grid;
    grid.setQuery(&q);
    // Four rows: the three suppliers inserted above plus the one from the fixture.
    EXPECT_EQ(grid.rowCount(), 4);
    // The condition 1>2 is never true, so the reopened query has no rows while the grid still
    // counts four.
    q.setSql("select * from jxc_ghsxx where 1>2");
    q.open();
    // Until refresh() the grid keeps its row numbers; reading them must stay harmless.
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        EXPECT_FALSE(grid.model()->data(grid.model()->index(3, c), Qt::DisplayRole).toString().size() > 0);
    // Only refresh brings the grid's row count in line with the reopened query. A closed query
    // also counts as zero rows.
    grid.refresh();
    EXPECT_EQ(grid.rowCount(), 0);
    q.close();
    grid.refresh();
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_EQ(grid.countText(), "记录数：0");
}

// Goods classes nest through gc_pid, which holds the parent's gc_cid. The two classes with gc_pid
// 2 sit under 五金, whose gc_cid is 2. The goods' g_cgpl values 2, 5 and 1 set the order of the
// picker lists.
class GoodsTest : public jxc::test::BooksFixture
{
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        const QString cls = "insert into jxc_goodsclass (gc_sn,gc_name,gc_pid,gc_cid) values (?,?,?,?)";
        execSql(cls, {"1000", "五金", 1, 2});
        execSql(cls, {"1001", "电器", 1, 3});
        execSql(cls, {"1000100", "工具", 2, 4});
        execSql(cls, {"1000101", "配件", 2, 5});
        const QString goods = "insert into jxc_goods (g_sn,g_name,g_jm,gg_name,gc_sn,g_jy,g_kc,g_jj,g_cgpl) "
                              "values (?,?,?,?,?,0,?,?,?)";
        execSql(goods, {"10001001", "螺丝刀", "LSD", "十字", "1000100", 5, 3.5, 2});
        execSql(goods, {"10001002", "扳手", "BS", "12mm", "1000100", 0, 8, 5});
        execSql(goods, {"10011001", "电钻", "DZ", "800W", "1001", 1, 300, 1});
    }
};

TEST_F(GoodsTest, ClassTreeNestsByParentAndStartsOnTheFirstLeaf)
{
    GoodsClassTree tree;
    // gc_pid<>0 leaves out any class row whose parent value is 0. Only the four classes inserted
    // above are expected in the tree.
    const Recordset classes = F_DataModule->ADOConn.query("select * from jxc_goodsclass where gc_pid<>0 order by id");
    tree.load(classes);
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "五金");
    ASSERT_EQ(tree.topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(tree.topLevelItem(0)->child(0)->text(0), "工具");
    EXPECT_EQ(tree.topLevelItem(1)->text(0), "电器");
    QSignalSpy chosen(&tree, &GoodsClassTree::classChosen);
    // The first leaf in tree order is 工具, the first child of 五金. Selecting it emits classChosen
    // once and paints the item red.
    tree.selectFirstLeaf();
    EXPECT_EQ(tree.currentClassSn(), "1000100");
    EXPECT_EQ(tree.currentClassName(), "工具");
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toString(), "1000100");
    EXPECT_EQ(tree.currentItem()->data(0, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // Choosing another class moves the red mark. The earlier item's foreground is cleared rather
    // than set to another colour.
    tree.selectClass("1001");
    EXPECT_EQ(tree.currentClassName(), "电器");
    EXPECT_FALSE(tree.topLevelItem(0)->child(0)->data(0, Qt::ForegroundRole).isValid());
}

TEST_F(GoodsTest, PickerFiltersBothListsAndReportsTheChosenGoods)
{
    GoodsPicker picker;
    Query &list = F_DataModule->query("Q_GoodsJh");
    // Ordered by g_cgpl descending, the list is 扳手 (5), 螺丝刀 (2), 电钻 (1). The code 00000000 is
    // excluded by name.
    list.setSql("select *,g_kc as kc_sl from jxc_goods where g_jy=0 and g_sn<>'00000000' order by g_cgpl desc");
    list.open();
    picker.listGrid()->setQuery(&list);
    EXPECT_EQ(column(*picker.listGrid(), "g_name"), (QStringList{"扳手", "螺丝刀", "电钻"}));

    QSignalSpy classes(&picker, &GoodsPicker::classChosen);
    picker.classTree()->load(F_DataModule->ADOConn.query("select * from jxc_goodsclass where gc_pid<>0 order by id"));
    picker.classTree()->selectFirstLeaf();
    ASSERT_EQ(classes.count(), 1);
    Query &byClass = F_DataModule->query("Q_Goods2");
    byClass.setSql("select a.*,a.g_kc as kc_sl from jxc_goods a,jxc_goodsclass b where a.gc_sn=b.gc_sn and "
                   "a.g_jy=0 and b.gc_sn=? order by a.g_cgpl desc");
    // The class code emitted by the tree becomes the query parameter. The second grid thus lists
    // only goods of 工具, in the same g_cgpl order.
    byClass.setParams({classes[0][0].toString()});
    byClass.open();
    picker.classGrid()->setQuery(&byClass);
    EXPECT_EQ(column(*picker.classGrid(), "g_name"), (QStringList{"扳手", "螺丝刀"}));

    // The key lsd matches the short code LSD in any letter case, and one search edit filters both
    // grids at once.
    QTest::keyClicks(picker.searchEdit(), "lsd");
    EXPECT_EQ(column(*picker.listGrid(), "g_name"), QStringList{"螺丝刀"});
    EXPECT_EQ(column(*picker.classGrid(), "g_name"), QStringList{"螺丝刀"});
    picker.searchEdit()->setText("800w"); // the model (规格) counts too
    EXPECT_EQ(column(*picker.listGrid(), "g_name"), QStringList{"电钻"});
    // The current page is still the list page, so the current goods is the one row the list grid
    // matches.
    EXPECT_EQ(picker.currentGoodsSn(), "10011001");

    QSignalSpy pages(&picker, &GoodsPicker::pageChanged);
    QSignalSpy goods(&picker, &GoodsPicker::goodsChosen);
    // Clearing the search restores every row before the page switch. Otherwise row 1 of the class
    // grid would not exist.
    picker.searchEdit()->clear();
    picker.setCurrentPage(1);
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(picker.currentGrid(), picker.classGrid());
    picker.classGrid()->selectViewRow(1);
    // With the filter cleared, row 1 of the class grid is 螺丝刀. Double-clicking the view emits
    // goodsChosen with its code.
    emit picker.classGrid()->view()->doubleClicked(picker.classGrid()->model()->index(1, 0));
    ASSERT_EQ(goods.count(), 1);
    EXPECT_EQ(goods[0][0].toString(), "10001001");
}

} // namespace
