// The master-data windows driven as a user would: child dialogs run through the modal
// runner, message boxes answered by the recording service.
#include "support/admin_session.h"
#include "support/widget_lookup.h"
#include "support/books_fixture.h"

#include "common/services.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "master/goods_catalog.h"
#include "master/goods_class.h"
#include "master/ui/class_tree.h"
#include "master/ui/code_list_window.h"
#include "master/ui/goods_dialogs.h"
#include "master/ui/goods_window.h"
#include "master/ui/master_windows.h"
#include "master/ui/modal_runner.h"
#include "master/ui/partner_windows.h"
#include "ui/data_grid.h"
#include "ui/message_service.h"
#include "ui/number_edit.h"
#include "ui/list_layout.h"
#include "ui/record_table_model.h"
#include "ui/report.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QImage>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace jxc::test {
namespace {

class MasterWindows : public BooksFixture
{
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        signInAsAdmin();
        MessageService::setInstance(&m_msg);
        // Each dialog a window opens is handed to the test's script; unscripted ones are cancelled.
        setModalRunner([this](QDialog *d) { return m_script ? m_script(d) : int(QDialog::Rejected); });
    }
    void TearDown() override
    {
        setModalRunner({});
        setOpenFileProvider({});
        Report::setPreviewHandler({});
        MessageService::setInstance(nullptr);
        BooksFixture::TearDown();
    }


    static int rowOf(DataGrid *grid, const QString &field, const QString &value)
    {
        for (int v = 0; v < grid->rowCount(); ++v) {
            grid->selectViewRow(v);
            if (grid->currentText(field) == value)
                return v;
        }
        return -1;
    }

    RecordingMessageService m_msg;
    std::function<int(QDialog *)> m_script;
};

// The goods family: a class from the window's tree, two goods through the add dialog (the
// unit made on the way in the unit window), the quick search, and 禁用 from the menu.
TEST_F(MasterWindows, GoodsAddSearchAndDisable)
{
    GoodsWindow window;
    EXPECT_EQ(window.objectName(), QStringLiteral("TF_Spxxgl"));
    window.tree()->selectRoot();
    window.tree()->createClass();
    const int classId = window.tree()->currentClassId();
    ASSERT_GT(classId, 1);
    EXPECT_EQ(window.tree()->currentClassName(), QStringLiteral("新类别"));

    QStringList seen;
    bool unitHandedBack = false;
    m_script = [&](QDialog *d) -> int {
        seen << d->objectName();
        if (auto *goods = qobject_cast<GoodsDialog *>(d)) {
            EXPECT_EQ(goods->objectName(), QStringLiteral("TF_Spxxgl_Add"));
            // Saving before a class is chosen names what is missing and writes nothing.
            EXPECT_FALSE(goods->save());
            EXPECT_EQ(m_msg.last(), GoodsCatalog::kClassRequired);
            goods->chooseClass(1); // the root is no class for goods
            EXPECT_FALSE(goods->save());
            EXPECT_EQ(m_msg.last(), GoodsCatalog::kClassRequired);
            goods->chooseClass(classId);
            child<QLineEdit>(goods, "tsn")->setText(QStringLiteral("10000001"));
            child<QLineEdit>(goods, "tspname")->setText(QStringLiteral("  螺丝刀 "));
            EXPECT_FALSE(goods->save());
            EXPECT_EQ(m_msg.last(), GoodsCatalog::kUnitRequired);
            goods->openDictionary(DictionaryKind::Unit);
            auto *unit = child<QComboBox>(goods, "cbUnit");
            EXPECT_EQ(unit->currentText(), QStringLiteral("把"));
            unitHandedBack = unit->currentText() == QStringLiteral("把");
            child<NumberEdit>(goods, "tjj")->setValue(12.5);
            child<NumberEdit>(goods, "tkc")->setValue(4);
            EXPECT_TRUE(goods->save());
            // The add dialog stays open with the class kept, for the next goods.
            EXPECT_TRUE(child<QLineEdit>(goods, "tspname")->text().isEmpty());
            EXPECT_EQ(goods->classId(), classId);
            child<QLineEdit>(goods, "tsn")->setText(QStringLiteral("10000001"));
            child<QLineEdit>(goods, "tspname")->setText(QStringLiteral("扳手"));
            selectComboText(unit, QStringLiteral("把"));
            EXPECT_FALSE(goods->save());
            EXPECT_EQ(m_msg.last(), GoodsCatalog::kCodeExists);
            child<QLineEdit>(goods, "tsn")->setText(QStringLiteral("10000002"));
            EXPECT_TRUE(goods->save());
            return QDialog::Rejected;
        }
        if (auto *list = qobject_cast<CodeListWindow *>(d)) {
            EXPECT_EQ(list->objectName(), QStringLiteral("TF_Dwgl"));
            EXPECT_EQ(list->opener(), QStringLiteral("spxxgl_add"));
            list->addRow();
            return QDialog::Rejected; // 退出: the new unit was handed back already
        }
        if (auto *entry = qobject_cast<CodeEntryDialog *>(d)) {
            EXPECT_EQ(entry->objectName(), QStringLiteral("TF_Dwgl_Add"));
            entry->save();
            EXPECT_EQ(m_msg.last(), QStringLiteral("单位名称必须填写！"));
            entry->nameEdit()->setText(QStringLiteral("把"));
            entry->save();
            return entry->result();
        }
        ADD_FAILURE() << "unexpected dialog " << d->objectName().toStdString();
        return QDialog::Rejected;
    };
    window.addGoods();
    EXPECT_EQ(seen, (QStringList{"TF_Spxxgl_Add", "TF_Dwgl", "TF_Dwgl_Add"}));
    EXPECT_TRUE(unitHandedBack);
    EXPECT_EQ(rowsText("select g_name,dw_name,g_jj,g_kc,gc_cid from jxc_goods where g_sn in ('10000001','10000002') order by g_sn"),
              QStringLiteral("螺丝刀|把|12.5|4|%1\n扳手|把|0|0|%1").arg(classId));
    EXPECT_EQ(rowsText("select gl_sl from jxc_goodslist where gl_flag='qc' and g_sn='10000001'"), QStringLiteral("4"));

    // Quick search over every goods, whatever class was clicked.
    window.showClass(classId);
    EXPECT_EQ(window.grid()->rowCount(), 2);
    child<QLineEdit>(&window, "tkey")->setText(QStringLiteral("螺丝"));
    ASSERT_EQ(window.grid()->rowCount(), 1);
    window.grid()->selectViewRow(0);
    EXPECT_EQ(window.grid()->currentText("g_sn"), QStringLiteral("10000001"));

    // 禁用 from the menu writes the flag and switches the list to show disabled goods.
    auto *withDisabled = child<QCheckBox>(&window, "chkDisabled");
    EXPECT_FALSE(withDisabled->isChecked());
    window.disableAction()->setChecked(false);
    window.disableAction()->trigger();
    EXPECT_EQ(rowsText("select g_jy from jxc_goods where g_sn='10000001'"), QStringLiteral("True"));
    EXPECT_TRUE(withDisabled->isChecked());
    ASSERT_EQ(window.grid()->rowCount(), 1);
    EXPECT_EQ(window.grid()->currentText("g_sn"), QStringLiteral("10000001"));
    EXPECT_TRUE(window.grid()->currentValue("g_jy").toBool());
    withDisabled->setChecked(false);
    EXPECT_EQ(window.grid()->rowCount(), 0);
    child<QLineEdit>(&window, "tkey")->clear();
    EXPECT_EQ(window.grid()->rowCount(), 1);

    // Deleting asks first; the goods with only its opening row goes with that row.
    m_msg.answers = {MsgAnswer::Yes};
    window.grid()->selectViewRow(0);
    EXPECT_EQ(window.grid()->currentText("g_sn"), QStringLiteral("10000002"));
    window.deleteGoods();
    EXPECT_EQ(m_msg.last(), GoodsCatalog::kDeleteQuestion);
    EXPECT_EQ(rowsText("select count(*) from jxc_goodslist where g_sn='10000002'"), QStringLiteral("0"));
    EXPECT_EQ(window.grid()->rowCount(), 0);
}

// Modify dialog, ingredient line, short code and picture of one goods.
TEST_F(MasterWindows, GoodsModifyIngredientShortCodeAndPicture)
{
    const MasterResult cls = createClass(1, QStringLiteral("工具"));
    ASSERT_TRUE(cls.ok);
    for (const auto &[sn, name] : {std::pair{"20000001", "台钻"}, std::pair{"20000002", "钻头"}}) {
        GoodsInput in;
        in.sn = QLatin1String(sn);
        in.name = QString::fromUtf8(name);
        in.classCid = cls.value.toInt();
        in.unit = QStringLiteral("台");
        ASSERT_TRUE(GoodsCatalog::add(in).ok);
    }

    GoodsDialog modify(GoodsMode::Modify, QStringLiteral("20000001"));
    EXPECT_EQ(modify.objectName(), QStringLiteral("TF_Spxxgl_Modi"));
    EXPECT_FALSE(child<QLineEdit>(&modify, "tsn")->isEnabled());
    EXPECT_EQ(child<QComboBox>(&modify, "cbUnit")->currentText(), QStringLiteral("台"));
    child<QCheckBox>(&modify, "chkTssp")->setChecked(true);
    EXPECT_TRUE(child<QWidget>(&modify, "gbIngredients")->isEnabled());
    modify.showPicker(QStringLiteral("钻头"));
    ASSERT_EQ(modify.pickerGrid()->rowCount(), 1);
    modify.pickerGrid()->selectViewRow(0);
    m_script = [&](QDialog *d) -> int {
        auto *line = qobject_cast<IngredientDialog *>(d);
        EXPECT_NE(line, nullptr);
        if (!line)
            return QDialog::Rejected;
        EXPECT_EQ(line->windowTitle(), QStringLiteral("添加配料"));
        line->qtyEdit()->setValue(0);
        line->save();
        EXPECT_EQ(m_msg.last(), GoodsCatalog::kQtyPositive);
        line->qtyEdit()->setValue(3);
        line->save();
        return line->result();
    };
    modify.pickIngredient();
    EXPECT_EQ(modify.ingredientGrid()->rowCount(), 1);
    child<QLineEdit>(&modify, "tspname")->setText(QStringLiteral("台钻Z4"));
    EXPECT_TRUE(modify.save());
    EXPECT_EQ(rowsText("select g_name,g_tssp from jxc_goods where g_sn='20000001'"), QStringLiteral("台钻Z4|True"));
    EXPECT_EQ(rowsText("select g_sn,pl_gsn,pl_sl from jxc_plxx"), QStringLiteral("20000001|20000002|3"));

    const QString id = getSqlValue(QStringLiteral("select id from jxc_goods where g_sn='20000001'"));
    ShortCodeDialog jm(id.toLongLong(), QStringLiteral("台钻Z4"), QStringLiteral("TZZ"));
    child<QLineEdit>(&jm, "tjm")->setText(QStringLiteral(" tz4 "));
    jm.save();
    EXPECT_EQ(rowsText("select g_jm from jxc_goods where g_sn='20000001'"), QStringLiteral("TZ4"));

    // A chosen picture lands as picture/<code>.jpg in the program folder; 清除照片 removes it.
    const QString bmp = m_dir.filePath(QStringLiteral("shot.bmp"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(bmp, "BMP"));
    setOpenFileProvider([&](QWidget *, const QString &, const QString &) { return bmp; });
    PictureDialog picture(QStringLiteral("20000001"));
    EXPECT_FALSE(picture.hasImage());
    picture.chooseFile();
    picture.save();
    const QString stored = QDir(m_settings.programFolder).filePath(QStringLiteral("picture/20000001.jpg"));
    EXPECT_EQ(picture.picturePath(), stored);
    EXPECT_FALSE(QImage(stored).isNull());
    PictureDialog again(QStringLiteral("20000001"));
    EXPECT_TRUE(again.hasImage());
    again.clearPicture();
    EXPECT_FALSE(QFile::exists(stored));
}

// The supplier family: a supplier with an opening payable shows it as 我方应付金额; a type
// made in the type window comes back selected; the same name a second time is refused.
TEST_F(MasterWindows, SupplierWithOpeningBalance)
{
    PartnerWindow window(PartnerBook::suppliers());
    EXPECT_EQ(window.objectName(), QStringLiteral("TF_Ghsgl"));
    m_script = [&](QDialog *d) -> int {
        if (auto *types = qobject_cast<TypeWindow *>(d)) {
            EXPECT_EQ(types->objectName(), QStringLiteral("TF_Ghsgl_Type"));
            types->startAdd();
            child<QLineEdit>(types, "tname")->setText(QStringLiteral("D级供货商"));
            types->saveEntry();
            types->leave();
            return QDialog::Accepted;
        }
        auto *dialog = qobject_cast<PartnerDialog *>(d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return QDialog::Rejected;
        EXPECT_EQ(dialog->objectName(), QStringLiteral("TF_Ghsgl_Add"));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("添加供货商"));
        dialog->save();
        EXPECT_EQ(m_msg.last(), QStringLiteral("供货商名称必须填写！"));
        child<QLineEdit>(dialog, "tname")->setText(QStringLiteral("华强电子"));
        child<NumberEdit>(dialog, "tje")->setValue(1500);
        // Contacts, addresses and notes are stored as typed (trimmed), not with full-width
        // look-alikes: every value reaches SQL as a bound parameter.
        child<QLineEdit>(dialog, "tlxr")->setText(QStringLiteral(" 王工 a@b.com "));
        child<QLineEdit>(dialog, "ttele")->setText(QStringLiteral("0755-8321(6688)"));
        child<QLineEdit>(dialog, "taddress")->setText(QStringLiteral("华强北路1.5号, 东门"));
        child<QLineEdit>(dialog, "tnote")->setText(QStringLiteral("周一/周三送货! 100% 现结"));
        dialog->openTypes();
        EXPECT_EQ(child<QComboBox>(dialog, "cbType")->currentText(), QStringLiteral("D级供货商"));
        dialog->save();
        return dialog->result();
    };
    window.addPartner();
    ASSERT_GE(rowOf(window.grid(), "ghs_name", QStringLiteral("华强电子")), 0);
    EXPECT_DOUBLE_EQ(window.grid()->currentValue("ghs_lwje2").toDouble(), 1500);
    EXPECT_EQ(window.grid()->currentText("gt_name"), QStringLiteral("D级供货商"));
    const RecordTableModel *model = window.grid()->model();
    QString caption;
    for (int c = 0; c < model->visibleColumnCount(); ++c)
        if (model->visibleColumn(c).field == QStringLiteral("ghs_lwje2"))
            caption = model->visibleColumn(c).caption;
    EXPECT_EQ(caption, QStringLiteral("我方应付金额"));
    EXPECT_EQ(rowsText("select k_djtxt,k_qcje,k_ljje from jxc_ysyfk where k_type='ghs' and k_ghskh="
                       "(select ghs_sn from jxc_ghsxx where ghs_name='华强电子')"),
              QStringLiteral("期初金额|1500|1500"));
    EXPECT_EQ(rowsText("select ghs_lxr,ghs_tele,ghs_address,ghs_note from jxc_ghsxx where ghs_name='华强电子'"),
              QStringLiteral("王工 a@b.com|0755-8321(6688)|华强北路1.5号, 东门|周一/周三送货! 100% 现结"));
    child<QLineEdit>(&window, "tkey")->setText(QStringLiteral("a@b.com"));
    window.quickSearch();
    EXPECT_EQ(window.grid()->rowCount(), 1);

    // The quick search, then the same name again.
    child<QLineEdit>(&window, "tkey")->setText(QStringLiteral("华强"));
    window.quickSearch();
    EXPECT_EQ(window.grid()->rowCount(), 1);
    m_script = [&](QDialog *d) -> int {
        auto *dialog = qobject_cast<PartnerDialog *>(d);
        child<QLineEdit>(dialog, "tname")->setText(QStringLiteral("华强电子"));
        dialog->save();
        return dialog->result();
    };
    window.addPartner();
    EXPECT_EQ(m_msg.last(), QStringLiteral("供货商已经存在！"));
    EXPECT_EQ(rowsText("select count(*) from jxc_ghsxx where ghs_name='华强电子'"), QStringLiteral("1"));

    // The built-in supplier is refused before any question.
    window.showAll();
    ASSERT_GE(rowOf(window.grid(), "ghs_sn", QStringLiteral("100001")), 0);
    m_msg.messages.clear();
    window.deletePartner();
    EXPECT_EQ(m_msg.messages, QStringList{QStringLiteral("该供货商为系统内置供货商，不能删除！")});
}

// The customer configuration of the same window.
TEST_F(MasterWindows, CustomerWindowIsTheOtherConfiguration)
{
    PartnerWindow window(PartnerBook::customers());
    EXPECT_EQ(window.objectName(), QStringLiteral("TF_Khgl"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("客户信息"));
    m_script = [&](QDialog *d) -> int {
        auto *dialog = qobject_cast<PartnerDialog *>(d);
        EXPECT_EQ(dialog->objectName(), QStringLiteral("TF_Khgl_Add"));
        child<QLineEdit>(dialog, "tname")->setText(QStringLiteral("李四商行"));
        child<NumberEdit>(dialog, "tje")->setValue(88);
        dialog->save();
        return dialog->result();
    };
    window.addPartner();
    ASSERT_GE(rowOf(window.grid(), "kh_name", QStringLiteral("李四商行")), 0);
    EXPECT_DOUBLE_EQ(window.grid()->currentValue("kh_lwje").toDouble(), 88);
    EXPECT_EQ(rowsText("select k_djlx,k_note from jxc_ysyfk where k_type='kh' and k_qcje=88"), QStringLiteral("YS|期初应收金额"));
}

// The small dictionaries: one window, four configurations.
TEST_F(MasterWindows, DictionariesAddAndDelete)
{
    struct Case {
        DictionaryKind kind;
        const char *window, *entry, *codeCol, *nameCol, *table;
        bool handsBackNewRow;
    };
    const Case cases[] = {
        {DictionaryKind::Colour, "TF_Color", "TF_Color_Add", "color_sn", "color_name", "jxc_color", true},
        {DictionaryKind::Unit, "TF_Dwgl", "TF_Dwgl_Add", "dw_sn", "dw_name", "jxc_dw", true},
        {DictionaryKind::Shelf, "TF_HJxx", "TF_Hjxx_Add", "hj_sn", "hj_name", "jxc_hjxx", false},
        {DictionaryKind::Department, "TF_Dept", "TF_Dept_Sele", "de_sn", "de_name", "jxc_dept", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        QStringList handedBack;
        CodeListWindow window(c.kind, QStringLiteral("spxxgl_modi"), [&](const QString &name) { handedBack << name; });
        EXPECT_EQ(window.objectName(), QLatin1String(c.window));
        m_script = [&](QDialog *d) -> int {
            auto *entry = qobject_cast<CodeEntryDialog *>(d);
            EXPECT_EQ(entry->objectName(), QLatin1String(c.entry));
            entry->nameEdit()->setText(QStringLiteral(" 新值 "));
            entry->save();
            return entry->result();
        };
        window.addRow();
        EXPECT_EQ(rowsText(QStringLiteral("select count(*) from %1 where %2='新值'").arg(c.table, c.nameCol)), QStringLiteral("1"));
        EXPECT_EQ(window.currentName(), QStringLiteral("新值"));
        EXPECT_EQ(handedBack, c.handsBackNewRow ? QStringList{QStringLiteral("新值")} : QStringList{});
        // 确定 hands the current row back to the opener.
        window.choose();
        EXPECT_EQ(handedBack.last(), QStringLiteral("新值"));
        // Delete asks first; No keeps the row.
        m_msg.answers = {MsgAnswer::No};
        window.deleteRow();
        EXPECT_EQ(rowsText(QStringLiteral("select count(*) from %1 where %2='新值'").arg(c.table, c.nameCol)), QStringLiteral("1"));
        m_msg.answers = {MsgAnswer::Yes};
        rowOf(window.grid(), QLatin1String(c.nameCol), QStringLiteral("新值"));
        window.deleteRow();
        EXPECT_EQ(rowsText(QStringLiteral("select count(*) from %1 where %2='新值'").arg(c.table, c.nameCol)), QStringLiteral("0"));
    }

    // The default shelf is refused without a question.
    CodeListWindow shelves(DictionaryKind::Shelf);
    ASSERT_GE(rowOf(shelves.grid(), "hj_sn", QStringLiteral("100001")), 0);
    m_msg.messages.clear();
    shelves.deleteRow();
    EXPECT_EQ(m_msg.messages, QStringList{QStringLiteral("默认货架不能删除！")});
}

// Price tags of the selected goods and of all goods (disabled ones too), the goods list
// print over the grid's filter, and the goods footer.
TEST_F(MasterWindows, GoodsPrintsTagsListAndFooter)
{
    // A quote in the company name: it reaches the tag query as a parameter.
    session().companyShortName = QStringLiteral("星光'五金");
    const MasterResult cls = createClass(1, QStringLiteral("工具"));
    ASSERT_TRUE(cls.ok);
    for (int i = 1; i <= 10; ++i) {
        GoodsInput in;
        in.sn = QStringLiteral("300000%1").arg(i, 2, 10, QChar(u'0'));
        in.name = QStringLiteral("商品%1").arg(i, 2, 10, QChar(u'0'));
        in.classCid = cls.value.toInt();
        in.unit = QStringLiteral("个");
        in.salePrice = i;
        in.stock = i;
        ASSERT_TRUE(GoodsCatalog::add(in).ok);
    }
    GoodsCatalog::setDisabled(getSqlValue(QStringLiteral("select id from jxc_goods where g_sn='30000010'")).toLongLong(), true);

    GoodsWindow window;
    window.show();
    DataGrid *grid = window.grid();
    const int stockColumn = grid->model()->visibleColumnOf(QStringLiteral("g_kc"));
    ASSERT_EQ(grid->rowCount(), 9);
    EXPECT_EQ(grid->footerText(0), QStringLiteral("商品合计:"));
    EXPECT_EQ(grid->footerText(1), QStringLiteral("9"));
    EXPECT_EQ(grid->footerText(2), QString());
    EXPECT_EQ(grid->footerText(stockColumn).remove(u',').toDouble(), 45);

    struct Shown {
        int pages = 0;
        QStringList first, last;
        QStringList errors;
        QString title;
    } shown;
    QString pdf;
    Report::setPreviewHandler([&](const Report &r) {
        shown.title = r.layout().name;
        shown.pages = r.pageCount();
        shown.first = r.pageTexts(0);
        shown.last = r.pageTexts(shown.pages - 1);
        if (!pdf.isEmpty())
            EXPECT_TRUE(r.exportPdf(pdf));
        shown.errors = r.errors();
    });

    // Every goods, the disabled one included: eight tags a page.
    pdf = m_dir.filePath(QStringLiteral("tags.pdf"));
    window.printAllTags();
    EXPECT_EQ(shown.pages, 2);
    EXPECT_TRUE(shown.errors.isEmpty()) << shown.errors.join("; ").toStdString();
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    for (const char *text : {"星光'五金", "标价签", "品名", "商品01", "30000008", "等级", "产地", "单价", "第 1 页  共  2  页"})
        EXPECT_TRUE(shown.first.contains(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(shown.first.contains(QStringLiteral("商品09")));
    EXPECT_TRUE(shown.last.contains(QStringLiteral("商品10")));
    EXPECT_TRUE(shown.last.contains(QStringLiteral("第 2 页  共  2  页")));
    EXPECT_EQ(shown.last.count(QStringLiteral("标价签")), 2);
    pdf.clear();

    // The quick search narrows the grid, its footer and the printed list alike.
    child<QLineEdit>(&window, "tkey")->setText(QStringLiteral("商品03"));
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->footerText(1), QStringLiteral("1"));
    EXPECT_EQ(grid->footerText(stockColumn).toDouble(), 3);
    window.printList();
    EXPECT_EQ(shown.pages, 1);
    EXPECT_TRUE(shown.first.contains(QStringLiteral("配件基本信息")));
    EXPECT_TRUE(shown.first.contains(QStringLiteral("商品类别：所有类别")));
    EXPECT_TRUE(shown.first.contains(QStringLiteral("商品03")));
    EXPECT_TRUE(shown.first.contains(QStringLiteral("工具")));
    EXPECT_FALSE(shown.first.contains(QStringLiteral("商品04")));
    EXPECT_TRUE(shown.errors.isEmpty()) << shown.errors.join("; ").toStdString();

    // The selected goods' tag only.
    grid->selectViewRow(0);
    window.printCurrentTag();
    EXPECT_EQ(shown.title, builtinlists::kPriceTagsName);
    EXPECT_EQ(shown.pages, 1);
    EXPECT_EQ(shown.first.count(QStringLiteral("标价签")), 1);
    EXPECT_TRUE(shown.first.contains(QStringLiteral("商品03")));
    EXPECT_TRUE(shown.first.contains(QStringLiteral("星光'五金")));
}

// 拖动栏目: outside drag mode nothing moves; in it a class goes only under a node nearer
// the root, and never the root itself.
TEST_F(MasterWindows, ClassTreeDragModeFollowsTheDropRule)
{
    const auto make = [](int parent, const char *name) {
        const MasterResult r = createClass(parent, QString::fromUtf8(name));
        EXPECT_TRUE(r.ok);
        return r.value.toInt();
    };
    const int a = make(kRootClassId, "A"), b = make(kRootClassId, "B");
    const int a1 = make(a, "A1");
    const int a1x = make(a1, "A1x");
    ClassTree tree;
    tree.reload();
    const auto parentOf = [](int cid) { return findClass(cid)->pid; };

    EXPECT_FALSE(tree.dragMode());
    EXPECT_FALSE(tree.dropOn(a1x, a));
    EXPECT_EQ(parentOf(a1x), a1);

    tree.selectClass(a);
    tree.dragAction()->trigger();
    ASSERT_TRUE(tree.dragMode());
    struct Case {
        int dragged, target;
        bool moves;
    };
    const Case cases[] = {
        {a, b, false},             // same level
        {b, a1, false},            // deeper target
        {kRootClassId, a, false},  // the root stays
        {a1x, a, true},            // level 3 under level 1
        {a1, kRootClassId, true},  // level 2 under the root
    };
    for (const Case &c : cases) {
        const int before = parentOf(c.dragged);
        EXPECT_EQ(tree.dropOn(c.dragged, c.target), c.moves) << c.dragged << "->" << c.target;
        EXPECT_EQ(parentOf(c.dragged), c.moves ? c.target : before) << c.dragged;
    }
    // The tree shows the moves: A1x under A, A1 at the top level beside A and B.
    ASSERT_TRUE(tree.selectClass(a1x));
    EXPECT_EQ(tree.currentItem()->parent()->text(0), QStringLiteral("A"));
    ASSERT_TRUE(tree.selectClass(a1));
    EXPECT_EQ(tree.currentItem()->parent()->text(0), QStringLiteral("所有类别"));

    tree.dragAction()->trigger();
    EXPECT_FALSE(tree.dragMode());
    EXPECT_FALSE(tree.dropOn(a1x, kRootClassId));
    EXPECT_EQ(parentOf(a1x), a);
}

// 打印 of the supplier and customer windows: the rows the grid shows, under the kind's title.
TEST_F(MasterWindows, PartnerListsPrintTheShownRows)
{
    PartnerInput in;
    in.name = QStringLiteral("华强电子");
    in.contact = QStringLiteral("王五");
    in.tele = QStringLiteral("0755-1234");
    in.address = QStringLiteral("深圳华强北");
    in.note = QStringLiteral("月结");
    ASSERT_TRUE(PartnerBook::suppliers().add(in).ok);
    in.name = QStringLiteral("赛格配件");
    in.address = QStringLiteral("深圳赛格广场");
    ASSERT_TRUE(PartnerBook::suppliers().add(in).ok);
    in.name = QStringLiteral("李四商行");
    ASSERT_TRUE(PartnerBook::customers().add(in).ok);

    QStringList texts;
    Report::setPreviewHandler([&](const Report &r) {
        EXPECT_EQ(r.pageCount(), 1);
        texts = r.pageTexts(0);
        EXPECT_TRUE(r.errors().isEmpty()) << r.errors().join("; ").toStdString();
    });
    PartnerWindow suppliers(PartnerBook::suppliers());
    child<QLineEdit>(&suppliers, "tkey")->setText(QStringLiteral("华强"));
    suppliers.quickSearch();
    ASSERT_EQ(suppliers.grid()->rowCount(), 1);
    suppliers.printList();
    for (const char *text : {"供货商信息", "供货商名称", "联系人", "联系电话", "联系地址", "备注", "华强电子", "王五",
                             "0755-1234", "深圳华强北", "月结", "第 1 页 共 1 页"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(texts.contains(QStringLiteral("赛格配件")));
    EXPECT_TRUE(texts.filter(QRegularExpression(QStringLiteral("^打印日期：\\d{4}-\\d{2}-\\d{2}$"))).size() == 1);

    PartnerWindow customers(PartnerBook::customers());
    customers.printList();
    EXPECT_TRUE(texts.contains(QStringLiteral("客户信息")));
    EXPECT_TRUE(texts.contains(QStringLiteral("客户名称")));
    EXPECT_TRUE(texts.contains(QStringLiteral("李四商行")));
    EXPECT_TRUE(texts.contains(QStringLiteral("普通客户")));
    EXPECT_FALSE(texts.contains(QStringLiteral("华强电子")));
}

// The goods list shows the goods of the node the tree selects, however it came to be
// selected: a new class (highlighted with no goods yet), the root after a delete.
TEST_F(MasterWindows, ClassTreeListShowsTheSelectedNodesGoods)
{
    const MasterResult tools = createClass(kRootClassId, QStringLiteral("工具"));
    ASSERT_TRUE(tools.ok);
    const MasterResult paper = createClass(kRootClassId, QStringLiteral("纸张"));
    ASSERT_TRUE(paper.ok);
    const auto addGoods = [](const char *sn, const char *name, const MasterResult &cls) {
        GoodsInput in;
        in.sn = QString::fromLatin1(sn);
        in.name = QString::fromUtf8(name);
        in.classCid = cls.value.toInt();
        in.unit = QStringLiteral("把");
        ASSERT_TRUE(GoodsCatalog::add(in).ok);
    };
    addGoods("30000001", "扳手", tools);
    addGoods("30000002", "钳子", tools);
    addGoods("40000001", "复印纸", paper);

    GoodsWindow window;
    window.show();
    const auto names = [&] {
        QStringList out;
        for (int v = 0; v < window.grid()->rowCount(); ++v)
            out << window.grid()->model()->displayText(v, window.grid()->model()->visibleColumnOf("g_name"));
        out.sort();
        return out;
    };
    EXPECT_EQ(names(), (QStringList{"复印纸", "扳手", "钳子"}));
    window.tree()->selectClass(tools.value.toInt());
    EXPECT_EQ(names(), (QStringList{"扳手", "钳子"}));

    // A new class under 工具: selected, and the list shows its goods (none), not 工具's.
    window.tree()->createClass();
    const int fresh = window.tree()->currentClassId();
    ASSERT_NE(fresh, tools.value.toInt());
    EXPECT_EQ(window.shownClassId(), fresh);
    EXPECT_EQ(names(), QStringList{});

    // Deleting it selects the root, and the list shows every goods at once.
    window.tree()->deleteClass();
    EXPECT_EQ(window.tree()->currentClassId(), kRootClassId);
    EXPECT_EQ(names(), (QStringList{"复印纸", "扳手", "钳子"}));

    // Keys move the selection as clicks do.
    window.tree()->selectClass(paper.value.toInt());
    EXPECT_EQ(names(), QStringList{"复印纸"});

    // 手工具 below 工具 (code 1000100) dropped on 纸张: its goods go along, and 工具 no
    // longer shows them although their class code begins with 工具's.
    const MasterResult hand = createClass(tools.value.toInt(), QStringLiteral("手工具"));
    ASSERT_TRUE(hand.ok);
    addGoods("30000003", "锉刀", hand);
    window.tree()->selectClass(tools.value.toInt());
    EXPECT_EQ(names(), (QStringList{"扳手", "钳子", "锉刀"}));
    ASSERT_TRUE(dropClass(hand.value.toInt(), paper.value.toInt()).ok);
    window.tree()->selectClass(paper.value.toInt());
    EXPECT_EQ(names(), (QStringList{"复印纸", "锉刀"}));
    window.tree()->selectClass(tools.value.toInt());
    EXPECT_EQ(names(), (QStringList{"扳手", "钳子"}));
}

// A goods whose unit, colour or shelf is not (or no longer) in its dictionary opens with
// that value shown and is saved unchanged; the add dialog says first what is missing.
TEST_F(MasterWindows, GoodsDialogsKeepValuesOutsideTheDictionaries)
{
    const MasterResult cls = createClass(kRootClassId, QStringLiteral("五金"));
    ASSERT_TRUE(cls.ok);
    GoodsInput in;
    in.sn = QStringLiteral("30000001");
    in.name = QStringLiteral("扳手");
    in.classCid = cls.value.toInt();
    in.unit = QStringLiteral("把");         // the dictionary holds 台 and 套
    in.color = QStringLiteral("银色");      // and 红色, 蓝色
    in.shelf = QStringLiteral("B区3排");    // and 默认货架
    in.model = QStringLiteral("8寸");
    ASSERT_TRUE(GoodsCatalog::add(in).ok);

    GoodsDialog dialog(GoodsMode::Modify, QStringLiteral("30000001"));
    EXPECT_EQ(child<QComboBox>(&dialog, "cbUnit")->currentText(), QStringLiteral("把"));
    EXPECT_EQ(child<QComboBox>(&dialog, "cbColor")->currentText(), QStringLiteral("银色"));
    EXPECT_EQ(child<QComboBox>(&dialog, "cbShelf")->currentText(), QStringLiteral("B区3排"));
    m_msg.messages.clear();
    EXPECT_TRUE(dialog.save());
    EXPECT_EQ(m_msg.messages, QStringList{});
    EXPECT_EQ(rowsText("select dw_name,color_name,hj_name,gg_name from jxc_goods where g_sn='30000001'"),
              QStringLiteral("把|银色|B区3排|8寸"));
}

// The barcode box of the add and modify dialogs: a scanner's code and Enter lands there and
// moves on, a code another goods holds is refused naming it (the focus back in the box), the
// modify dialog shows the stored code and keeps it; the quick search finds goods by it.
TEST_F(MasterWindows, GoodsBarcodeInTheDialogsAndTheQuickSearch)
{
    const MasterResult cls = createClass(kRootClassId, QStringLiteral("五金"));
    ASSERT_TRUE(cls.ok);
    GoodsInput in;
    in.sn = QStringLiteral("30000001");
    in.name = QStringLiteral("扳手");
    in.classCid = cls.value.toInt();
    in.unit = QStringLiteral("把");
    in.barcode = QStringLiteral("6901234567892");
    ASSERT_TRUE(GoodsCatalog::add(in).ok);

    GoodsDialog add(GoodsMode::Add);
    add.show();
    add.chooseClass(cls.value.toInt());
    child<QLineEdit>(&add, "tsn")->setText(QStringLiteral("30000002"));
    child<QLineEdit>(&add, "tspname")->setText(QStringLiteral("钳子"));
    selectComboText(child<QComboBox>(&add, "cbUnit"), QStringLiteral("台"));
    auto *barcode = child<QLineEdit>(&add, "tsptm");
    barcode->setFocus();
    QTest::keyClicks(barcode, QStringLiteral("6901234567892"));
    QTest::keyClick(barcode, Qt::Key_Return);
    EXPECT_NE(add.focusWidget(), barcode) << "Enter goes on to the next field";
    EXPECT_TRUE(add.isVisible());
    EXPECT_FALSE(add.save());
    EXPECT_EQ(m_msg.last(), QStringLiteral("商品条码已被商品“扳手”（30000001）使用，请重新输入！"));
    EXPECT_EQ(add.focusWidget(), barcode);
    EXPECT_EQ(rowsText("select count(*) from jxc_goods where g_sn='30000002'"), QStringLiteral("0"));
    barcode->setText(QStringLiteral("JXC-0002"));
    EXPECT_TRUE(add.save());
    EXPECT_EQ(barcode->text(), QString()) << "cleared for the next goods";
    EXPECT_EQ(rowsText("select g_name,g_sptm from jxc_goods where g_sn='30000002'"), QStringLiteral("钳子|JXC-0002"));

    GoodsDialog modify(GoodsMode::Modify, QStringLiteral("30000002"));
    EXPECT_EQ(child<QLineEdit>(&modify, "tsptm")->text(), QStringLiteral("JXC-0002"));
    child<QLineEdit>(&modify, "tspname")->setText(QStringLiteral("尖嘴钳"));
    EXPECT_TRUE(modify.save());
    EXPECT_EQ(rowsText("select g_name,g_sptm from jxc_goods where g_sn='30000002'"), QStringLiteral("尖嘴钳|JXC-0002"));

    GoodsWindow window;
    window.show();
    ASSERT_EQ(window.grid()->rowCount(), 2);
    child<QLineEdit>(&window, "tkey")->setText(QStringLiteral("6901234567892"));
    ASSERT_EQ(window.grid()->rowCount(), 1);
    window.grid()->selectViewRow(0);
    EXPECT_EQ(window.grid()->currentText("g_sn"), QStringLiteral("30000001"));
    EXPECT_EQ(window.grid()->currentText("g_sptm"), QStringLiteral("6901234567892"));
}

TEST_F(MasterWindows, GoodsAddAsksForAClassAndAUnitFirst)
{
    GoodsWindow window;
    QStringList opened;
    m_script = [&](QDialog *d) -> int {
        opened << d->objectName();
        return QDialog::Rejected;
    };
    // No class yet: the message, and no dialog.
    window.addGoods();
    EXPECT_EQ(m_msg.messages, QStringList{QStringLiteral("请添加商品类别！")});
    EXPECT_EQ(opened, QStringList{});

    // A class but no unit: the message, then the unit window to make one.
    ASSERT_TRUE(createClass(kRootClassId, QStringLiteral("五金")).ok);
    execSql(QStringLiteral("delete from jxc_dw"));
    m_msg.messages.clear();
    window.addGoods();
    EXPECT_EQ(m_msg.messages, QStringList{QStringLiteral("请添加商品单位！")});
    EXPECT_EQ(opened, QStringList{QStringLiteral("TF_Dwgl")});

    // A unit made there: the add dialog opens.
    opened.clear();
    m_msg.messages.clear();
    m_script = [&](QDialog *d) -> int {
        opened << d->objectName();
        if (d->objectName() == QStringLiteral("TF_Dwgl"))
            execSql(QStringLiteral("insert into jxc_dw (dw_sn,dw_name) values ('100001','把')"));
        return QDialog::Rejected;
    };
    execSql(QStringLiteral("delete from jxc_dw"));
    window.addGoods();
    EXPECT_EQ(opened, (QStringList{QStringLiteral("TF_Dwgl"), QStringLiteral("TF_Spxxgl_Add")}));
    EXPECT_EQ(m_msg.messages, QStringList{QStringLiteral("请添加商品单位！")});
}

TEST_F(MasterWindows, RegistersTheMainWindows)
{
    QSet<QString> names;
    registerMasterWindows([&](const QString &name, std::function<QDialog *(QWidget *)> make) {
        names.insert(name);
        std::unique_ptr<QDialog> w(make(nullptr));
        EXPECT_EQ(w->objectName(), name);
    });
    for (const char *name : {"TF_Spxxgl", "TF_Ghsgl", "TF_Khgl", "TF_Dept", "TF_Color", "TF_Dwgl", "TF_HJxx"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
}

} // namespace
} // namespace jxc::test

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
