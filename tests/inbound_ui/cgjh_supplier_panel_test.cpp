// The supplier panel of the receipt window adds and changes suppliers through the partner
// dialogs the program itself installs (registerWindowFactories), not through a stand-in.
#include "cgjh_ui_fixture.h"

#include "app/window_registry.h"
#include "master/ui/modal_runner.h"

#include <QLineEdit>
#include <QToolButton>

using namespace jxc;
using jxc::test::child;
using jxc::test::selectRow;

namespace {

class CgjhSupplierPanel : public test::CgjhWindow
{
protected:
    void SetUp() override
    {
        CgjhWindow::SetUp();
        WindowRegistry registry;
        registerWindowFactories(registry);
        // The operator's hands in TF_Ghsgl_Add / TF_Ghsgl_Modi.
        setModalRunner([this](QDialog *d) {
            opened << d->objectName();
            auto *name = d->findChild<QLineEdit *>(QStringLiteral("tname"));
            shownName = name->text();
            name->setText(partnerName);
            if (d->objectName().endsWith(QStringLiteral("_Add")))
                d->findChild<NumberEdit *>(QStringLiteral("tje"))->setValue(openingAmount);
            d->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            return d->result();
        });
    }
    void TearDown() override
    {
        setModalRunner({});
        DocWindow::setPartnerEditor({});
        TF_Cgjh::setGoodsCreator({});
        CgjhWindow::TearDown();
    }

    QStringList opened;
    QString shownName, partnerName;
    double openingAmount = 0;
};

TEST_F(CgjhSupplierPanel, F8AddsASupplierWithItsOpeningAmountAndF9RenamesTheBookedOne)
{
    TF_Cgjh w;
    w.show();
    auto *box = child<QLineEdit>(w, "tghs");
    auto *panel = child<PartnerPanel>(w, "RzPanelGhs");
    child<QToolButton>(w, "btnSeleGhs")->click();
    ASSERT_TRUE(panel->isVisible());
    const int before = panel->grid()->rowCount();

    // 添加供货商(F8) with 120 owed from before: the books and the panel show it.
    partnerName = QStringLiteral("远航电子");
    openingAmount = 120;
    QTest::keyClick(&w, Qt::Key_F8);
    EXPECT_EQ(opened, QStringList{QStringLiteral("TF_Ghsgl_Add")});
    EXPECT_EQ(shownName, QString());
    const QString code = value(QStringLiteral("select ghs_sn from jxc_ghsxx where ghs_name='远航电子'"));
    ASSERT_FALSE(code.isEmpty());
    EXPECT_EQ(rowsText(QStringLiteral("select ghs_lwje,ghs_lwje2,ghs_forbid from jxc_ghsxx where ghs_sn='%1'").arg(code)),
              QStringLiteral("120|120|False"));
    EXPECT_EQ(rowsText(QStringLiteral("select k_qcje,k_ljje,k_djtxt from jxc_ysyfk where k_type='ghs' and k_ghskh='%1'").arg(code)),
              QStringLiteral("120|120|期初金额"));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->grid()->rowCount(), before + 1);
    ASSERT_TRUE(selectRow(panel->grid(), QStringLiteral("ghs_sn"), code));
    EXPECT_EQ(panel->grid()->currentText(QStringLiteral("ghs_lwje2")), QStringLiteral("120"));
    QTest::keyClick(&w, Qt::Key_F5); // takes it
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(box->text(), QStringLiteral("远航电子"));
    EXPECT_EQ(w.partnerSn(), code);

    // 修改(F9) on it: the dialog opens on that supplier; the new name reaches the panel and
    // the box of the document booked on its code.
    panel->showChooser();
    ASSERT_TRUE(selectRow(panel->grid(), QStringLiteral("ghs_sn"), code));
    partnerName = QStringLiteral("远航电子科技");
    QTest::keyClick(&w, Qt::Key_F9);
    EXPECT_EQ(opened.last(), QStringLiteral("TF_Ghsgl_Modi"));
    EXPECT_EQ(shownName, QStringLiteral("远航电子"));
    EXPECT_EQ(rowsText(QStringLiteral("select ghs_name,ghs_lwje from jxc_ghsxx where ghs_sn='%1'").arg(code)),
              QStringLiteral("远航电子科技|120"));
    ASSERT_TRUE(selectRow(panel->grid(), QStringLiteral("ghs_sn"), code));
    EXPECT_EQ(panel->grid()->currentText(QStringLiteral("ghs_name")), QStringLiteral("远航电子科技"));
    QTest::keyClick(&w, Qt::Key_Escape); // hides the panel only
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(box->text(), QStringLiteral("远航电子科技"));
    EXPECT_EQ(w.partnerSn(), code);

    // The receipt is printed under the new name and saved on the code.
    lines = {{QStringLiteral("10010001"), 2, 3}};
    QTest::keyClick(&w, Qt::Key_F2);
    child<QPushButton>(w, "btnPrin")->click();
    EXPECT_EQ(printed.value(QStringLiteral("ghsName")), QStringLiteral("'远航电子科技'"));
    QTest::keyClick(&w, Qt::Key_F5);
    const QString number = w.savedNumber();
    EXPECT_EQ(rowsText(QStringLiteral("select ghs_sn,j_yfje from jxc_jhd where gl_djh='%1'").arg(number)), code + QStringLiteral("|6"));
}

} // namespace
