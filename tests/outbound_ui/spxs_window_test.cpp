#include "sale_ui_fixture.h"

#include "support/widget_lookup.h"
#include "db/number_text.h"
#include "inbound/purchase_receipt.h"
#include "outbound/ui/outbound_windows.h"
#include "outbound/ui/spxs.h"
#include "outbound/ui/spxs_check.h"
#include "outbound/ui/spxs_clsele.h"
#include "outbound/ui/spxs_sele.h"
#include "ui/data_grid.h"
#include "ui/goods_picker.h"
#include "ui/number_edit.h"
#include "ui/partner_panel.h"
#include "ui/record_table_model.h"
#include "ui/report.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>

using namespace jxc;
using jxc::test::child;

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
        // Print previews are read (and written to a PDF when asked) instead of shown.
        Report::setPreviewHandler([this](const Report &r) {
            printed.clear();
            for (const QString &name : r.variableNames())
                printed[name] = r.variable(name);
            QStringList texts;
            for (int page = 0; page < r.pageCount(); ++page)
                texts << r.pageTexts(page);
            printedText = texts.join(u'\n');
            printErrors = r.errors();
            if (!pdfPath.isEmpty())
                EXPECT_TRUE(r.exportPdf(pdfPath)) << pdfPath.toStdString();
        });
    }
    void TearDown() override
    {
        Report::setPreviewHandler({});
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
            line->rateEdit()->setText(lineRate);
            line->qtyEdit()->setText(lineQty);
            QTest::keyClick(line, Qt::Key_F5);
        } else if (auto *check = qobject_cast<TF_Spxs_Check *>(d)) {
            check->paidEdit()->setValue(auditPaid);
            check->modeBox()->setCurrentIndex(auditMode);
            QTest::keyClick(check, Qt::Key_F5);
        } else if (auto *kit = qobject_cast<TF_Spxs_Clsele *>(d)) {
            kit->findChild<QLineEdit *>(QStringLiteral("tsl"))->setText(QStringLiteral("2"));
            QTest::keyClick(kit, Qt::Key_F5);
        }
        return d->result();
    }

    // Kit 工具箱 (3 in stock) = 2 x 螺丝 + 1 x 螺母.
    static void addKit()
    {
        addGoods(QStringLiteral("10020001"), QStringLiteral("工具箱"), 3, 0, 50);
        execSql(QStringLiteral("update jxc_goods set g_tssp=1 where g_sn='10020001'"));
        execSql(QStringLiteral("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values ('10020001','10010001',2)"));
        execSql(QStringLiteral("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values ('10020001','10010002',1)"));
    }

    void installShippedTemplates()
    {
        const QDir from(QStringLiteral(JXC_REPORT_SOURCE));
        const QDir to(m_settings.programFolder + QStringLiteral("/report"));
        QDir().mkpath(to.path());
        for (const QString &f : from.entryList({QStringLiteral("*.jxr")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(from.filePath(f), to.filePath(f))) << f.toStdString();
    }

    QStringList dialogs;
    // the operator's entries in the dialogs
    QString lineRate = QStringLiteral("0.9"), lineQty = QStringLiteral("2");
    double auditPaid = 15;
    int auditMode = 0;
    // the last print preview
    QHash<QString, QString> printed;
    QString printedText;
    QStringList printErrors;
    QString pdfPath; // also written as a PDF when set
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
    // The lines wait under the window's own key until the save gives them the number shown.
    EXPECT_EQ(rowsText(QStringLiteral("select g_sn,ls_dj,ls_dzl,ls_sl,ls_zje from jxc_lsxssp where gl_djh='%1'").arg(w.entryKey())),
              QStringLiteral("10010001|10|0.9|2|18"));
    EXPECT_EQ(child<DataGrid>(&w, "cxGridView")->rowCount(), 1);
    EXPECT_EQ(child<QLabel>(&w, "lysje")->text(), QStringLiteral("18.00"));
    EXPECT_DOUBLE_EQ(child<NumberEdit>(&w, "tssje")->value(), 18);
    EXPECT_TRUE(msgs.messages.isEmpty()) << msgs.messages.join(u'|').toStdString();

    // F5 saves as pending after the question; the window starts a new document.
    child<QLineEdit>(&w, "tnote")->setText(QStringLiteral("打折销售"));
    QTest::keyClick(&w, Qt::Key_F5);
    ASSERT_EQ(msgs.messages.size(), 1);
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("单据保存后处于“未审核”状态")));
    EXPECT_EQ(w.savedNumber(), n);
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

    // 取消审核(&Z) on that row: back to pending, nothing left in the ledgers; the 18 of the
    // lines is owed again and the discount is gone, the 15 received stays.
    msgs.answers = {MsgAnswer::Yes};
    w.unauditSelected();
    EXPECT_EQ(msgs.last(), QStringLiteral("您确定要取消审核当前选中的单据吗！"));
    EXPECT_EQ(rowsText(QStringLiteral("select ls_status,ls_yfje,ls_sfje,ls_yhje from jxc_lsxsd where gl_djh='%1'").arg(n)),
              QStringLiteral("0|18|15|0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?"), {n}), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_ysyfk where gl_djh=?"), {n}), QStringLiteral("0"));
    EXPECT_EQ(rowsText(QStringLiteral("select g_xspl from jxc_goods where g_sn='10010001'")), QStringLiteral("0"));
    EXPECT_EQ(docs->rowCount(), 0);
}

TEST_F(SaleWindow, F3IssuesAKitOverTheLinesAndWritesTheNote)
{
    addKit();
    TF_Spxs w;
    w.show(); // showing runs the activation
    const QString n = w.entryKey(); // the lines of the sale being entered
    ASSERT_TRUE(n.startsWith(QStringLiteral("XS#")));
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
    EXPECT_EQ(child<QLabel>(&w, "lysje")->text(), QStringLiteral("43.00"));

    // 删除 of an entry line asks first: No keeps it, Yes deletes it and the receivable follows.
    child<DataGrid>(&w, "cxGridView")->selectViewRow(0);
    msgs.answers = {MsgAnswer::No};
    child<QPushButton>(&w, "btnDel")->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("您确定要删除当前选中的商品吗！"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_lsxssp where gl_djh=?"), {n}), QStringLiteral("2"));
    child<QPushButton>(&w, "btnDel")->click();
    EXPECT_EQ(rowsText(QStringLiteral("select g_sn from jxc_lsxssp where gl_djh='%1'").arg(n)), QStringLiteral("10010002"));
    EXPECT_EQ(child<QLabel>(&w, "lysje")->text(), QStringLiteral("3.00"));
}

TEST_F(SaleWindow, DiscountedLineAndKitSoldAuditedQueriedPrintedAndUnaudited)
{
    installShippedTemplates();
    // Stock from audited receipts: 20 螺丝 at 6, 10 螺母 at 1.
    PurchaseReceipt purchase;
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    for (const auto &[goods, qty, price] : {std::tuple{"10010001", 20.0, 6.0}, std::tuple{"10010002", 10.0, 1.0}}) {
        const QString r = purchase.newNumber(today);
        execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,jh_dj,jh_sl,jh_zje,g_sn,a_name) values (?,?,?,?,?,'admin')"),
                {r, price, qty, qty * price, QString::fromLatin1(goods)});
        purchase.save({r, QStringLiteral("100002"), today, numberText(qty * price), QString(), 0});
        purchase.checkDj(r);
    }
    addKit();
    const auto stock = [&] {
        return rowsText(QStringLiteral("select g_sn,g_kc,g_pjjj,g_xspl from jxc_goods where g_sn in ('10010001','10010002') order by g_sn"));
    };
    const QString stockBefore = QStringLiteral("10010001|20|6|0\n10010002|10|1|0");
    ASSERT_EQ(stock(), stockBefore);
    const auto receivable = [&] { return value(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100002'")); };

    TF_Spxs w;
    w.show();
    auto *panel = child<PartnerPanel>(&w, "RzPanelKh");
    panel->showChooser();
    for (int row = 0; row < panel->grid()->rowCount(); ++row) {
        panel->grid()->selectViewRow(row);
        if (panel->currentCode() == u"100002")
            break;
    }
    QTest::keyClick(&w, Qt::Key_F5);
    ASSERT_EQ(child<QLineEdit>(&w, "tkh")->text(), QStringLiteral("东方商场"));
    QString n = w.entryKey(); // until the save gives the sale its number
    const auto lines = [&] {
        return rowsText(QStringLiteral("select g_sn,ls_dj,ls_dzl,ls_sl,ls_zje from jxc_lsxssp where gl_djh='%1' order by id").arg(n));
    };

    // An ordinary line, then 材料套料出库(F3): the kit's components replace it and the note says so.
    QTest::keyClick(&w, Qt::Key_F2);
    ASSERT_EQ(lines(), QStringLiteral("10010001|10|0.9|2|18"));
    QTest::keyClick(&w, Qt::Key_F3);
    const QString kitNote = QStringLiteral("工具箱：【数量：2】 配料出库。");
    EXPECT_EQ(child<QLineEdit>(&w, "tnote")->text(), kitNote);
    EXPECT_EQ(lines(), QStringLiteral("10010001|10|1|4|40\n10010002|1.5|1|2|3"));
    // Then a line at 20% off (8 is above the cost 6: no question).
    lineRate = QStringLiteral("0.8");
    lineQty = QStringLiteral("3");
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(lines(), QStringLiteral("10010001|10|1|4|40\n10010002|1.5|1|2|3\n10010001|10|0.8|3|24"));
    EXPECT_EQ(child<QLabel>(&w, "lysje")->text(), QStringLiteral("67.00"));
    EXPECT_TRUE(msgs.messages.isEmpty()) << msgs.messages.join(u'|').toStdString();

    // The entry grid shows 折后价 (ls_dj*ls_dzl) beside 单价 and 折扣.
    const RecordTableModel *model = child<DataGrid>(&w, "cxGridView")->model();
    const int sj = model->visibleColumnOf(QStringLiteral("sj"));
    ASSERT_GE(sj, 0);
    EXPECT_EQ(model->visibleColumn(sj).caption, QStringLiteral("折后价"));
    QStringList discounted;
    for (int row = 0; row < model->matchedRowCount(); ++row)
        discounted << numberText(model->recordset()->cell(row, model->recordset()->fieldIndex(QStringLiteral("sj"))).toDouble());
    EXPECT_EQ(discounted, (QStringList{QStringLiteral("10"), QStringLiteral("1.5"), QStringLiteral("8")}));

    // 打印 of the document being entered: the voucher carries the discounted price too.
    child<QPushButton>(&w, "btnPrin")->click();
    EXPECT_TRUE(printErrors.isEmpty()) << printErrors.join(u';').toStdString();
    EXPECT_EQ(printed.value(QStringLiteral("khName")), QStringLiteral("'东方商场'"));
    EXPECT_TRUE(printedText.split(u'\n').contains(QStringLiteral("8.00"))) << printedText.toStdString();

    // Saved pending: nothing posted yet.
    QTest::keyClick(&w, Qt::Key_F5);
    n = w.savedNumber();
    const auto head = [&] {
        return rowsText(QStringLiteral("select kh_sn,ls_status,ls_yfje,ls_sfje,ls_yhje,ls_jsfs,ls_note from jxc_lsxsd where gl_djh='%1'").arg(n));
    };
    EXPECT_EQ(head(), QStringLiteral("100002|0|67|67|0|0|") + kitNote);
    EXPECT_EQ(stock(), stockBefore);
    EXPECT_EQ(receivable(), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?"), {n}), QStringLiteral("0"));

    // Audited through 单据审核确认: 50 received, the rest to the receivables (mode 1).
    w.tabs()->setCurrentIndex(1);
    ASSERT_EQ(child<DataGrid>(&w, "cxGrid2View")->rowCount(), 1);
    EXPECT_EQ(child<DataGrid>(&w, "cxGrid3View")->rowCount(), 3);
    auditPaid = 50;
    auditMode = 1;
    w.auditSelected();
    EXPECT_EQ(dialogs.last(), QStringLiteral("TF_Spxs_Check"));
    EXPECT_EQ(head(), QStringLiteral("100002|1|67|50|0|1|") + kitNote);
    // Ledger rows: the price before the discount, the amount after it, the profit at the cost of the day.
    EXPECT_EQ(rowsText(QStringLiteral("select g_sn,gl_dj,gl_sl,gl_zje,gl_lr from jxc_goodslist where gl_djh='%1' order by id").arg(n)),
              QStringLiteral("10010001|10|4|40|16\n10010002|1.5|2|3|1\n10010001|10|3|24|6"));
    EXPECT_EQ(stock(), QStringLiteral("10010001|13|6|2\n10010002|8|1|1"));
    EXPECT_EQ(rowsText(QStringLiteral("select k_yfje,k_sfje,k_ljje,k_djtxt from jxc_ysyfk where gl_djh='%1'").arg(n)),
              QStringLiteral("67|50|17|商品销售单审核"));
    EXPECT_EQ(receivable(), QStringLiteral("17"));

    // The query tab finds it in each view.
    w.tabs()->setCurrentIndex(2);
    child<QPushButton>(&w, "btnSearch3")->click();
    DataGrid *docs = child<DataGrid>(&w, "cxGridDjView");
    ASSERT_EQ(docs->rowCount(), 1);
    for (const auto &[field, expected] : {std::pair{"djh", n}, std::pair{"kh_name", QStringLiteral("东方商场")},
                                          std::pair{"yfje", QStringLiteral("67")}, std::pair{"sfje", QStringLiteral("50")},
                                          std::pair{"wfje", QStringLiteral("17")}})
        EXPECT_EQ(docs->currentText(QString::fromLatin1(field)), expected) << field;
    EXPECT_EQ(child<DataGrid>(&w, "cxGridDjMxView")->rowCount(), 3);

    // 查看单据: the stored sale through the shipped voucher, written to a PDF.
    pdfPath = m_settings.programFolder + QStringLiteral("/sale.pdf");
    child<QPushButton>(&w, "btn_Chakan3")->click();
    pdfPath.clear();
    EXPECT_TRUE(msgs.messages.filter(QStringLiteral("打印模板")).isEmpty()) << msgs.last().toStdString();
    EXPECT_TRUE(printErrors.isEmpty()) << printErrors.join(u';').toStdString();
    EXPECT_EQ(printed.value(QStringLiteral("khName")), QStringLiteral("'东方商场'"));
    EXPECT_EQ(printed.value(QStringLiteral("yf")), Report::quoted(getDxJe(QStringLiteral("67"))));
    EXPECT_EQ(printed.value(QStringLiteral("sf")), Report::quoted(getDxJe(QStringLiteral("50"))));
    EXPECT_EQ(printed.value(QStringLiteral("Note")), Report::quoted(kitNote));
    EXPECT_TRUE(printedText.split(u'\n').contains(QStringLiteral("8.00"))) << printedText.toStdString();
    QFile pdf(m_settings.programFolder + QStringLiteral("/sale.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    pdf.close();
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf.fileName(), QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("\\s")));
        // The discounted line prints its 折后价 8.00 and its amount 24.00.
        for (const QString &part : {QStringLiteral("商品销售单"), n, QStringLiteral("东方商场"), QString(kitNote).remove(u' '),
                                    QStringLiteral("8.00"), QStringLiteral("24.00"), QStringLiteral("67.00")})
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    }

    // The documents list: all customers when the box is empty.
    child<QPushButton>(&w, "btn_Prin3")->click();
    EXPECT_TRUE(printErrors.isEmpty()) << printErrors.join(u';').toStdString();
    EXPECT_EQ(printed.value(QStringLiteral("bTitle")), QStringLiteral("'所有客户销售单据'"));
    EXPECT_TRUE(printedText.contains(n));

    // 取消审核(&Z): back to pending with the amounts the audit left; stock, counter,
    // ledgers and the receivable undone. The sale holds 螺丝 twice (kit line and discounted
    // line): both quantities come back.
    msgs.answers = {MsgAnswer::Yes};
    w.unauditSelected();
    EXPECT_EQ(msgs.last(), QStringLiteral("您确定要取消审核当前选中的单据吗！"));
    EXPECT_EQ(head(), QStringLiteral("100002|0|67|50|0|1|") + kitNote);
    EXPECT_EQ(stock(), stockBefore);
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?"), {n}), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_ysyfk where gl_djh=?"), {n}), QStringLiteral("0"));
    EXPECT_EQ(receivable(), QStringLiteral("0"));
    EXPECT_EQ(docs->rowCount(), 0);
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
    EXPECT_EQ(names, (QStringList{QStringLiteral("TF_Spxs"), QStringLiteral("TF_Xsth"), QStringLiteral("TF_Bmly"), QStringLiteral("TF_Bmth")}));
}

} // namespace
