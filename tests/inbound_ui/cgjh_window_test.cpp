// The purchase receipt window driven as an operator would: the dialogs it opens are
// answered through DocDialog's runner, message boxes through RecordingMessageService and
// print previews are read instead of shown.
#include "docflow/doc_fixture.h"

#include "common/services.h"
#include "db/recordset.h"
#include "docflow/ui/doc_dialogs.h"
#include "inbound/ui/inbound_windows.h"
#include "inbound/ui/tf_cgjh.h"
#include "ui/data_grid.h"
#include "ui/goods_picker.h"
#include "ui/message_service.h"
#include "ui/number_edit.h"
#include "ui/partner_panel.h"
#include "ui/record_table_model.h"
#include "ui/report.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace jxc;

namespace {

// Selects the row whose field has the value; false when there is none.
bool selectRow(DataGrid *grid, const QString &field, const QString &value)
{
    const Recordset *rs = grid->model()->recordset();
    const int f = rs ? rs->fieldIndex(field) : -1;
    for (int row = 0; rs && row < rs->recordCount(); ++row) {
        if (rs->cellText(row, f) == value) {
            grid->selectSourceRow(row);
            return true;
        }
    }
    return false;
}

struct Line {
    QString goods;
    double qty;
    double price;
};

class CgjhWindow : public test::DocFixture
{
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        loadSessionParams();
        MessageService::setInstance(&msgs);
        Report::setPreviewHandler([this](const Report &r) {
            printed.clear();
            for (const QString &name : r.variableNames())
                printed[name] = r.variable(name);
        });
        // Operator's hands in the dialogs.
        DocDialog::setRunner([this](DocDialog *d) {
            if (d->objectName() == u"TF_Cgjh_Add") {
                auto *picker = d->findChild<GoodsPicker *>();
                for (const Line &l : lines) {
                    next = l;
                    EXPECT_TRUE(selectRow(picker->listGrid(), QStringLiteral("g_sn"), l.goods));
                    d->findChild<QPushButton *>(QStringLiteral("btnSele"))->click();
                }
                d->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            } else if (d->objectName() == u"TF_Cgjh_Sele") {
                d->findChild<NumberEdit *>(QStringLiteral("tgpjjj"))->setValue(next.price);
                d->findChild<NumberEdit *>(QStringLiteral("tsl"))->setValue(next.qty);
                d->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            } else if (d->objectName() == u"TF_Cgjh_Check") {
                d->findChild<NumberEdit *>(QStringLiteral("tsfje"))->setValue(auditPaid);
                d->findChild<QComboBox *>(QStringLiteral("comJsfs"))->setCurrentIndex(auditMode);
                d->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            }
            return d->result();
        });
    }
    void TearDown() override
    {
        DocDialog::setRunner({});
        Report::setPreviewHandler({});
        MessageService::setInstance(nullptr);
        DocFixture::TearDown();
    }

    template<class T> T *child(QWidget &w, const char *name)
    {
        T *c = w.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    void chooseSupplier(TF_Cgjh &w, const QString &code)
    {
        auto *panel = child<PartnerPanel>(w, "RzPanelGhs");
        panel->showChooser();
        ASSERT_TRUE(selectRow(panel->grid(), QStringLiteral("ghs_sn"), code));
        QTest::keyClick(&w, Qt::Key_F5); // the open panel's 确定(F5)
    }

    QString goods(const QString &sn) { return rowsText(QStringLiteral("select g_kc,g_pjjj from jxc_goods where g_sn='%1'").arg(sn)); }
    QString balance() { return value(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn='100002'")); }
    QString lastLog() { return value(QStringLiteral("select log_note from jxc_log order by id desc")); }

    RecordingMessageService msgs;
    QHash<QString, QString> printed;
    std::vector<Line> lines;
    Line next;
    double auditPaid = 0;
    int auditMode = 0;
};

TEST_F(CgjhWindow, ReceiptFromEntryThroughAuditToUnaudit)
{
    TF_Cgjh w;
    w.show(); // opening activates
    auto *box = child<QLineEdit>(w, "tghs");
    EXPECT_EQ(box->text(), getDefaultGhsName());
    chooseSupplier(w, QStringLiteral("100002"));
    EXPECT_EQ(box->text(), QStringLiteral("宏达五金"));
    EXPECT_EQ(w.partnerSn(), QStringLiteral("100002"));
    // Typing over the box without choosing leaves the booked supplier in it.
    box->setText(QStringLiteral("别的供货商"));
    emit box->editingFinished();
    EXPECT_EQ(box->text(), QStringLiteral("宏达五金"));

    const QString number = w.number();
    EXPECT_TRUE(number.startsWith(QStringLiteral("CJ")));
    EXPECT_FALSE(child<QPushButton>(w, "btnModi")->isVisibleTo(&w));
    lines = {{QStringLiteral("10010001"), 5, 4}, {QStringLiteral("10010002"), 10, 2}};
    QTest::keyClick(&w, Qt::Key_F2); // 老商品添加(F2)
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_jhsp where gl_djh=?"), {number}), QStringLiteral("2"));
    EXPECT_EQ(child<QLabel>(w, "yfje")->text(), QStringLiteral("40"));
    EXPECT_DOUBLE_EQ(child<NumberEdit>(w, "tsfje")->value(), 40);
    EXPECT_TRUE(child<QPushButton>(w, "btnPrin")->isVisibleTo(&w));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_tempspxf")), QStringLiteral("0"));
    EXPECT_EQ(goods(QStringLiteral("10010001")), QStringLiteral("0|0"));

    // The voucher names the booked supplier.
    child<QPushButton>(w, "btnPrin")->click();
    EXPECT_EQ(printed.value(QStringLiteral("ghsName")), QStringLiteral("'宏达五金'"));
    EXPECT_EQ(printed.value(QStringLiteral("yf")), Report::quoted(getDxJe(QStringLiteral("40"))));

    child<QLineEdit>(w, "tnote")->setText(QStringLiteral("首批"));
    QTest::keyClick(&w, Qt::Key_F5); // 保存(F5), Yes to the question
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("单据保存后处于“未审核”状态")));
    EXPECT_EQ(rowsText(QStringLiteral("select ghs_sn,j_yfje,j_sfje,j_status,j_note from jxc_jhd where gl_djh='%1'").arg(number)),
              QStringLiteral("100002|40|40|0|首批"));
    EXPECT_EQ(lastLog(), QStringLiteral("增加未审核进货单%1，共2种商品").arg(number));
    EXPECT_NE(w.number(), number);
    EXPECT_EQ(goods(QStringLiteral("10010001")), QStringLiteral("0|0"));
    EXPECT_EQ(balance(), QStringLiteral("0"));

    // Pending tab: audit through TF_Cgjh_Check, 30 paid, the rest to payables.
    ASSERT_TRUE(w.tabs()->isTabVisible(1));
    w.tabs()->setCurrentIndex(1);
    auto *pending = child<DataGrid>(w, "cxGrid2View");
    ASSERT_EQ(pending->rowCount(), 1);
    EXPECT_EQ(child<DataGrid>(w, "cxGrid3View")->rowCount(), 2);
    EXPECT_EQ(child<QLabel>(w, "ghsname")->text(), QStringLiteral("宏达五金"));
    auditPaid = 30;
    auditMode = 1;
    w.auditSelected();
    EXPECT_EQ(pending->rowCount(), 0);
    EXPECT_EQ(rowsText(QStringLiteral("select j_yfje,j_sfje,j_jsfs,j_status,j_checker from jxc_jhd where gl_djh='%1'").arg(number)),
              QStringLiteral("40|30|1|1|admin"));
    EXPECT_EQ(goods(QStringLiteral("10010001")), QStringLiteral("5|4"));
    EXPECT_EQ(goods(QStringLiteral("10010002")), QStringLiteral("10|2"));
    EXPECT_EQ(balance(), QStringLiteral("10"));
    EXPECT_EQ(lastLog(), QStringLiteral("进货单%1通过审核，共2种商品").arg(number));

    // Query tab finds it; 查看单据 prints the stored document.
    w.tabs()->setCurrentIndex(2);
    child<QPushButton>(w, "btnSearch3")->click();
    auto *docs = child<DataGrid>(w, "cxGridDjView");
    ASSERT_EQ(docs->rowCount(), 1);
    EXPECT_EQ(docs->currentText(QStringLiteral("djh")), number);
    EXPECT_EQ(child<DataGrid>(w, "cxGridDjMxView")->rowCount(), 2);
    child<QPushButton>(w, "btn_Chakan3")->click();
    EXPECT_EQ(printed.value(QStringLiteral("ghsName")), QStringLiteral("'宏达五金'"));
    EXPECT_EQ(printed.value(QStringLiteral("Note")), QStringLiteral("'首批'"));
    child<QRadioButton>(w, "rHzb")->click();
    EXPECT_EQ(child<DataGrid>(w, "cxGridHzView")->rowCount(), 2);
    // Bulk un-audit belongs to the documents view.
    child<QPushButton>(w, "btn_UnChk")->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("批量取消只能在单据表进行！\r\n\r\n（如需取消审核某个单据，请按右键！）"));
    EXPECT_EQ(balance(), QStringLiteral("10"));
    child<QRadioButton>(w, "rDjb")->click();
    child<QPushButton>(w, "btn_UnChk")->click();
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("您的操作将取消当前所有已审核的单据")));
    EXPECT_EQ(docs->rowCount(), 0);
    EXPECT_EQ(value(QStringLiteral("select j_status from jxc_jhd where gl_djh=?"), {number}), QStringLiteral("0"));
    EXPECT_EQ(rowsText(QStringLiteral("select g_kc from jxc_goods where g_sn in ('10010001','10010002') order by g_sn")),
              QStringLiteral("0\n0"));
    EXPECT_EQ(balance(), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?"), {number}), QStringLiteral("0"));
    EXPECT_EQ(lastLog(), QStringLiteral("取消审核采购入库单：%1").arg(number));
}

TEST_F(CgjhWindow, SaveRefusalsAndLinesLeftOnClosing)
{
    TF_Cgjh w;
    w.activate();
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(msgs.last(), QStringLiteral("单据中没有业务发生，不能保存！"));

    // Closing: No discards; Yes followed by No in the save question discards too.
    const struct {
        QList<MsgAnswer> answers;
        bool closed;
        int linesLeft;
    } cases[] = {
        {{MsgAnswer::Cancel}, false, 1},
        {{MsgAnswer::No}, true, 0},
        {{MsgAnswer::Yes, MsgAnswer::No}, true, 0},
    };
    for (const auto &c : cases) {
        w.show();
        const QString number = w.number();
        lines = {{QStringLiteral("10010001"), 1, 3}};
        child<QPushButton>(w, "btnAddOld")->click();
        msgs.answers = c.answers;
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_EQ(!w.isVisible(), c.closed);
        EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_jhsp where gl_djh=?"), {number}).toInt(), c.linesLeft);
        EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_jhd")), QStringLiteral("0"));
        w.hide();
        execSql(QStringLiteral("delete from jxc_jhsp"));
    }

    // A supplier box emptied by hand goes back to the booked supplier; none booked refuses.
    w.activate();
    lines = {{QStringLiteral("10010001"), 1, 3}};
    child<QPushButton>(w, "btnAddOld")->click();
    execSql(QStringLiteral("update jxc_ghsxx set ghs_forbid=1"));
    w.activate();
    child<QPushButton>(w, "btnAddOld")->click();
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(msgs.last(), QStringLiteral("请选择供货商！"));
    // 新商品添加(F9) without the goods dialog says so.
    QTest::keyClick(&w, Qt::Key_F9);
    EXPECT_EQ(msgs.last(), QStringLiteral("本版本不提供新商品添加功能！"));
}

TEST_F(CgjhWindow, PendingTabAndUnauditFollowTheAuditRight)
{
    execSql(QStringLiteral("update jxc_role set cggl='1000000000' where r_sn='100001'"));
    TF_Cgjh w;
    w.activate();
    ASSERT_FALSE(checkRight(QStringLiteral("cggl"), 2));
    EXPECT_FALSE(w.tabs()->isTabVisible(1));
    EXPECT_FALSE(child<QPushButton>(w, "btn_UnChk")->isEnabled());
}

TEST_F(CgjhWindow, RegistersTheWindow)
{
    QStringList names;
    registerInboundWindows([&](const QString &name, InboundWindowFactory f) {
        names << name;
        std::unique_ptr<QDialog> d(f(nullptr));
        EXPECT_EQ(d->objectName(), name);
    });
    EXPECT_EQ(names, QStringList{QStringLiteral("TF_Cgjh")});
}

} // namespace
