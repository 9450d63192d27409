/*
 * Builds on BooksFixture's books for document tests: every test starts as operator admin with role
 * 100001, a supplier and a customer both coded 100002, and goods 10010001 and 10010002 with no
 * stock, selling at 2 and 1.5.
 */
#pragma once

#include "support/books_fixture.h"

#include "common/session_context.h"
#include "db/datamodule.h"

namespace jxc::test {

// Books with a few goods, a second supplier and a second customer, operator "admin".
class DocFixture : public BooksFixture
{
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        session().adminName = QStringLiteral("admin");
        session().roleSn = QStringLiteral("100001");
        execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lwje,ghs_default,ghs_forbid) "
                               "values ('100002','宏达五金','HDWJ',0,0,0)"));
        execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lwje,kh_default,kh_forbid) "
                               "values ('100002','东方商场','DFSC',0,0,0)"));
        addGoods(QStringLiteral("10010001"), QStringLiteral("螺丝"), 0, 0, 2);
        addGoods(QStringLiteral("10010002"), QStringLiteral("螺母"), 0, 0, 1.5);
    }

    // Inserts goods in class 1000 with unit 个, the given stock, average cost and sale price, and
    // every other price and counter at zero.
    static void addGoods(const QString &sn, const QString &name, double stock, double avg, double salePrice)
    {
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_kc,g_pjjj,g_sj,g_jj,g_scjj,g_cgpl,g_xspl,g_jgpl,g_jy,gc_sn) "
                               "values (?,?,'',?,?,?,?,0,0,0,0,0,0,'1000')"),
                {sn, name, QStringLiteral("个"), stock, avg, salePrice});
    }

    // Returns getSqlValue's single value, with params bound to the ? marks in order.
    static QString value(const QString &sql, const QVariantList &params = {}) { return getSqlValue(sql, params); }
};

} // namespace jxc::test
