#include "sale_ui_fixture.h"

#include "outbound/ui/outbound_windows.h"
#include "outbound/ui/spxs.h"
#include "outbound/ui/spxs_check.h"
#include "outbound/ui/spxs_clsele.h"
#include "outbound/ui/spxs_sele.h"
#include "ui/data_grid.h"
#include "ui/goods_picker.h"
#include "ui/number_edit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace jxc;

namespace {

class SaleWindow : public test::SaleUiFixture
{
protected:
    void SetUp() override
    {
        SaleUiFixture::SetUp();
        execSql(QStringLiteral("update jxc_goods set g_kc=10,g_pjjj=8,g_sj=10 where g_sn='10010001'"));
        // Every dialog the window opens is answered here instead of a modal loop.
        DocDialog::setRunner([this](DocDialog *d) { return answer(d); });
    }
    void TearDown() override
    {
        DocDialog::setRunner({});
        SaleUiFixture::TearDown();
    }

    int answer(DocDialog *d)
    {
        dialogs << d->objectName();
        if (auto *add = qobject_cast<TF_Spxs_Add *>(d)) {
            DataGrid *goods = add->picker()->listGrid();
            for (int row = 0; row < goods->rowCount(); ++row) {
                goods->selectViewRow(row);
                if (goods->currentText(QStringLiteral("g_sn")) == QStringLiteral("10010001"))
                    break;
            }
            add->addSelected();
            QTest::mouseClick(add->findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
        } else if (auto *line = qobject_cast<TF_Spxs_Sele *>(d)) {
            line->rateEdit()->setText(QStringLiteral("0.9"));
            line->qtyEdit()->setText(QStringLiteral("2"));
            QTest::keyClick(line, Qt::Key_F5);
        } else if (auto *check = qobject_cast<TF_Spxs_Check *>(d)) {
            check->paidEdit()->setValue(15);
            check->modeBox()->setCurrentIndex(0);
            QTest::keyClick(check, Qt::Key_F5);
        } else if (auto *kit = qobject_cast<TF_Spxs_Clsele *>(d)) {
            kit->findChild<QLineEdit *>(QStringLiteral("tsl"))->setText(QStringLiteral("2"));
            QTest::keyClick(kit, Qt::Key_F5);
        }
        return d->result();
    }
    template <class T> static T *child(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    QStringList dialogs;
};

TEST_F(SaleWindow, DiscountedSaleSavedAuditedQueriedAndUnaudited)
{
    TF_Spxs w;
    w.activate();
    const QString n = child<QLabel>(&w, "gldjh")->text();
    ASSERT_TRUE(n.startsWith(QStringLiteral("XS")));
    ASSERT_FALSE(child<QLineEdit>(&w, "tkh")->text().isEmpty());

    // F2: the add-goods window, the line dialog at 10 x 0.9 x 2, 确定.
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(dialogs, (QStringList{QStringLiteral("TF_Spxs_Add"), QStringLiteral("TF_Spxs_Sele")}));
    EXPECT_EQ(rowsText(QStringLiteral("select g_sn,ls_dj,ls_dzl,ls_sl,ls_zje from jxc_lsxssp where gl_djh='%1'").arg(n)),
              QStringLiteral("10010001|10|0.9|2|18"));
    EXPECT_EQ(child<DataGrid>(&w, "cxGridView")->rowCount(), 1);
    EXPECT_EQ(child<QLabel>(&w, "lysje")->text(), QStringLiteral("18"));
    EXPECT_DOUBLE_EQ(child<NumberEdit>(&w, "tssje")->value(), 18);
    EXPECT_TRUE(msgs.messages.isEmpty()) << msgs.messages.join(u'|').toStdString();

    // F5 saves as pending after the question; the window starts a new document.
    child<QLineEdit>(&w, "tnote")->setText(QStringLiteral("打折销售"));
    QTest::keyClick(&w, Qt::Key_F5);
    ASSERT_EQ(msgs.messages.size(), 1);
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("单据保存后处于“未审核”状态")));
    EXPECT_EQ(rowsText(QStringLiteral("select ls_status,ls_yfje,ls_sfje,ls_note,ls_jsfs from jxc_lsxsd where gl_djh='%1'").arg(n)),
              QStringLiteral("0|18|18|打折销售|0"));
    EXPECT_EQ(child<DataGrid>(&w, "cxGridView")->rowCount(), 0);

    // Pending tab: audit through 单据审核确认 with 15 received, 按实付款结算.
    w.searchPending();
    DataGrid *pending = child<DataGrid>(&w, "cxGrid2View");
    ASSERT_EQ(pending->rowCount(), 1);
    EXPECT_EQ(pending->currentText(QStringLiteral("gl_djh")), n);
    w.auditSelected();
    EXPECT_EQ(dialogs.last(), QStringLiteral("TF_Spxs_Check"));
    EXPECT_EQ(rowsText(QStringLiteral("select ls_status,ls_yfje,ls_sfje,ls_yhje from jxc_lsxsd where gl_djh='%1'").arg(n)),
              QStringLiteral("1|15|15|3"));
    EXPECT_EQ(rowsText(QStringLiteral("select gl_flag,gl_dj,gl_sl,gl_zje,gl_lr from jxc_goodslist where gl_djh='%1'").arg(n)),
              QStringLiteral("xs|10|2|18|2"));
    // The sale counter moves with the audit (the stock is re-run from the ledger, which has no receipt here).
    EXPECT_EQ(rowsText(QStringLiteral("select g_xspl from jxc_goods where g_sn='10010001'")), QStringLiteral("1"));
    EXPECT_EQ(pending->rowCount(), 0);

    // Query tab, 单据表: the receivable before the discount, received, discount.
    w.searchQuery();
    DataGrid *docs = child<DataGrid>(&w, "cxGridDjView");
    ASSERT_EQ(docs->rowCount(), 1);
    EXPECT_EQ(docs->currentText(QStringLiteral("djh")), n);
    EXPECT_EQ(docs->currentText(QStringLiteral("yfje")), QStringLiteral("18"));
    EXPECT_EQ(docs->currentText(QStringLiteral("sfje")), QStringLiteral("15"));
    EXPECT_EQ(docs->currentText(QStringLiteral("yhje")), QStringLiteral("3"));
    EXPECT_EQ(child<DataGrid>(&w, "cxGridDjMxView")->rowCount(), 1);

    // 取消审核(&Z) on that row: back to pending, nothing left in the ledgers.
    msgs.answers = {MsgAnswer::Yes};
    w.unauditSelected();
    EXPECT_EQ(msgs.last(), QStringLiteral("您确定要取消审核当前选中的单据吗！"));
    EXPECT_EQ(rowsText(QStringLiteral("select ls_status,ls_yfje,ls_sfje from jxc_lsxsd where gl_djh='%1'").arg(n)),
              QStringLiteral("0|15|15"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?"), {n}), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_ysyfk where gl_djh=?"), {n}), QStringLiteral("0"));
    EXPECT_EQ(rowsText(QStringLiteral("select g_xspl from jxc_goods where g_sn='10010001'")), QStringLiteral("0"));
    EXPECT_EQ(docs->rowCount(), 0);
}

TEST_F(SaleWindow, F3IssuesAKitOverTheLinesAndWritesTheNote)
{
    addGoods(QStringLiteral("10020001"), QStringLiteral("工具箱"), 3, 0, 50);
    execSql(QStringLiteral("update jxc_goods set g_tssp=1 where g_sn='10020001'"));
    execSql(QStringLiteral("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values ('10020001','10010001',2)"));
    execSql(QStringLiteral("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values ('10020001','10010002',1)"));
    TF_Spxs w;
    w.show(); // showing runs the activation
    const QString n = w.number();
    ASSERT_TRUE(n.startsWith(QStringLiteral("XS")));
    QTest::keyClick(&w, Qt::Key_F2); // one ordinary line first
    dialogs.clear();

    // 螺母 has no stock: No leaves the line and the note alone.
    msgs.answers = {MsgAnswer::No};
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("TF_Spxs_Clsele")});
    EXPECT_EQ(msgs.last(), QStringLiteral("配料库存数量小于出库数量，出库后将产生负库存，继续出库吗?"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_lsxssp where gl_djh=?"), {n}), QStringLiteral("1"));
    EXPECT_TRUE(child<QLineEdit>(&w, "tnote")->text().isEmpty());

    msgs.answers = {MsgAnswer::Yes};
    child<QPushButton>(&w, "btnAddNew")->click();
    EXPECT_EQ(child<QLineEdit>(&w, "tnote")->text(), QStringLiteral("工具箱：【数量：2】 配料出库。"));
    EXPECT_EQ(rowsText(QStringLiteral("select g_sn,ls_sl,ls_zje from jxc_lsxssp where gl_djh='%1' order by id").arg(n)),
              QStringLiteral("10010001|4|40\n10010002|2|3"));
    EXPECT_EQ(child<DataGrid>(&w, "cxGridView")->rowCount(), 2);
    EXPECT_EQ(child<QLabel>(&w, "lysje")->text(), QStringLiteral("43"));
}

TEST_F(SaleWindow, AddGoodsRefusesGoodsOutOfStockUnlessAllowed)
{
    session().cs_kc = QStringLiteral("False");
    TF_Spxs w;
    w.activate();
    TF_Spxs_Add add(w.flow());
    add.setLineDialogFactory([&] { return new TF_Spxs_Sele(w.flow(), &add); });
    add.activate();
    DataGrid *goods = add.picker()->listGrid();
    for (int row = 0; row < goods->rowCount(); ++row) {
        goods->selectViewRow(row);
        if (goods->currentText(QStringLiteral("g_sn")) == QStringLiteral("10010002"))
            break;
    }
    ASSERT_EQ(goods->currentText(QStringLiteral("g_sn")), QStringLiteral("10010002"));
    add.addSelected();
    EXPECT_EQ(msgs.last(), QStringLiteral("库存为零不能销售！"));
    EXPECT_TRUE(dialogs.isEmpty());

    session().cs_kc = QStringLiteral("True");
    session().cs_cbjs = QStringLiteral("0");
    add.addSelected();
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("TF_Spxs_Sele")});
    EXPECT_EQ(add.scratchGrid()->rowCount(), 1);

    // Closing with the picked line: Cancel keeps it, No drops it.
    msgs.answers = {MsgAnswer::Cancel};
    add.reject();
    EXPECT_EQ(msgs.last(), QStringLiteral("所选商品还未保存，是否保存？"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_tempspxf")), QStringLiteral("1"));
    msgs.answers = {MsgAnswer::No};
    add.reject();
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_tempspxf")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_lsxssp")), QStringLiteral("0"));
}

TEST(OutboundWindows, RegistersTheSaleWindow)
{
    QStringList names;
    registerOutboundWindows([&](const QString &name, const OutboundWindowFactory &f) {
        names << name;
        EXPECT_TRUE(bool(f));
    });
    EXPECT_EQ(names, QStringList{QStringLiteral("TF_Spxs")});
}

} // namespace
