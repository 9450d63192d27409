#pragma once

// A small hand-made ledger for the statistics: documents posted through their flows in
// March and April 2024, one of them back-dated behind a sale, a customer return, a
// purchase return, a production receipt and a requisition of departments, a stock-taking
// loss and an opening row.
//
// Classes: 1000 五金工具 with the sub-class 1000100 紧固件; 1002 电子元件.
// Goods: 10010001 螺丝 (1000), 10010002 螺母 (1000100), 10020001 电阻 (1002),
//        10020002 电容 (1002, an opening row only: 4 at 2.5).
// Posted in this order (id order), dates as given:
//   1 CJ 2024-03-05 宏达五金 100002: 螺丝 10 at 4 (40), 螺母 20 at 1 (20)
//   2 SC 2024-03-08 生产部 100001:   电阻 5 at 2 (10)
//   3 XS 2024-03-10 东方商场 100002: 螺丝 3 at 10 (30)
//   4 CJ 2024-03-02 宏达五金 100002: 螺丝 10 at 7 (70), back-dated: 螺丝's average is 5.5 from 03-05 on
//   5 XT 2024-03-12 东方商场 100002: 螺丝 1 at 10 (-1, -10)
//   6 CT 2024-03-15 宏达五金 100002: 螺母 2 at 1 (-2, -2)
//   7 XS 2024-03-18 普通客户 100001: 电阻 2 at 5 (10)
//   8 LY 2024-03-20 设备部 100002:   螺母 4 at 1 (4)
//   9 PD 2024-03-25:                 螺丝 counted 17 of 18 (-1, -5.5)
//  10 XS 2024-04-02 东方商场 100002: 螺母 5 at 3 (15)
#include "docflow/doc_fixture.h"

#include "db/datamodule.h"
#include "docflow/document_flow.h"
#include "inbound/production.h"
#include "inbound/purchase_receipt.h"
#include "inventory/stock_taking.h"
#include "outbound/department.h"
#include "outbound/sale.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace jxc::test {

struct PostedLine {
    const char *goods;
    double qty;
    double price;
};

// The documents of the ledger, by their place in the list above.
struct StatsLedger {
    QString cj1, sc, xs1, cj2, xt, ct, xs2, ly, pd, xs3;

    // Classes and the documents; the books must hold DocFixture's goods and partners and the
    // goods 10020001 and 10020002.
    void make()
    {
        for (const char *row : {"('五金工具','1000',1,2)", "('紧固件','1000100',2,3)", "('电子元件','1002',1,4)"})
            execSql(QStringLiteral("insert into jxc_goodsclass (gc_name,gc_sn,gc_pid,gc_cid) values ") + QString::fromUtf8(row));
        execSql(QStringLiteral("update jxc_goods set gc_sn='1000100' where g_sn='10010002'"));
        execSql(QStringLiteral("update jxc_goods set gc_sn='1002' where g_sn in ('10020001','10020002')"));
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,dw_name,gl_dj,gl_sl,gl_zje,gl_lr,"
                               "gl_kc,gl_pjjj,gl_kczje,gl_sysl,gl_note) values ('qc','','','10020002','电容','个',2.5,4,10,0,"
                               "4,2.5,10,4,'期初数')"));

        cj1 = post(PurchaseReceipt(), "2024-03-05", "100002", {{"10010001", 10, 4}, {"10010002", 20, 1}});
        sc = post(ProductionReceipt(), "2024-03-08", "100001", {{"10020001", 5, 2}});
        xs1 = post(Sale(), "2024-03-10", "100002", {{"10010001", 3, 10}});
        cj2 = post(PurchaseReceipt(), "2024-03-02", "100002", {{"10010001", 10, 7}});
        xt = post(CustomerReturn(), "2024-03-12", "100002", {{"10010001", 1, 10}});
        ct = post(PurchaseReturn(), "2024-03-15", "100002", {{"10010002", 2, 1}});
        xs2 = post(Sale(), "2024-03-18", "100001", {{"10020001", 2, 5}});
        ly = post(DeptRequisition(), "2024-03-20", "100002", {{"10010002", 4, 1}});
        pd = post(StockTaking(), "2024-03-25", "", {{"10010001", 17, 0}});
        xs3 = post(Sale(), "2024-04-02", "100002", {{"10010002", 5, 3}});
    }

    // Enters, saves and audits one document; its number.
    static QString post(const DocumentFlow &flow, const char *date, const char *partner, const std::vector<PostedLine> &lines)
    {
        const QString d = QString::fromLatin1(date);
        const QString n = flow.newNumber(d);
        double total = 0;
        for (const PostedLine &l : lines) {
            flow.putLine(LineTarget::NewLine, n, 0, QString::fromLatin1(l.goods), {l.price, l.qty, 1});
            total += l.price * l.qty;
        }
        flow.save({n, QString::fromLatin1(partner), d, QString::number(total), QString(), 0});
        flow.checkDj(n);
        return n;
    }
};

// The ledger on books of a DocFixture (or of a fixture built on it, such as a window's).
template<class Base = DocFixture>
class StatsBooksOn : public Base, protected StatsLedger
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        this->addGoods(QStringLiteral("10020001"), QStringLiteral("电阻"), 0, 0, 5);
        this->addGoods(QStringLiteral("10020002"), QStringLiteral("电容"), 4, 2.5, 4);
        make();
    }
};

using StatsBooks = StatsBooksOn<>;

} // namespace jxc::test
