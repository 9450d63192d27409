#pragma once

// A small hand-made stock ledger for the movement reports, posted in this order (ids 1-15):
//
//   id goods flag date        qty   price  amount   note
//    1 A     qc   (none)       10   2      20       opening stock
//    2 B     qc   (none)        0   0      0        opening row without stock
//    3 C     qc   (none)        7   1.5    10.5
//    4 A     cj   2024-02-20   10   4      40
//    5 A     cj   2024-03-05   16   3.25   52
//    6 C     pd   2024-03-08   +1   1.5    1.5      stock-taking surplus
//    7 A     xs   2024-03-10    3   6      18
//    8 A     xt   2024-03-12   -2   6      -12      customer return
//    9 B     cj   2024-03-15    5   10     50
//   10 A     pd   2024-03-20   -1   3.25   -3.25    stock-taking loss
//   11 A     xs   2024-04-02    5   6      30       after March
//   12 B     xs   2024-03-25    5   12     60
//   13 D     cj   2024-04-05    3   2      6        D has no row before April
//   14 A     ly   2024-02-10    4   2      8        back-dated: before id 4
//   15 A     ly   2024-03-20    2   3.25   6.5      same day as id 10, posted later
//
// Classes: 五金 (1001) with its sub-class 螺丝类 (1001001), 电器 (1002). Goods A 10010001
// 螺丝 in 螺丝类, B 10010002 螺母 in 五金, C 10020001 开关 and D 10020002 插座 in 电器.
// The running figures are those the ledger computes; worked by hand, by date then id:
//
//   A: qc 10/2/20, ly 02-10 6/12, cj 02-20 16/3.25/52, cj 03-05 32/104, xs 29/94.25,
//      xt 31/100.75, pd 30/97.5, ly 03-20 28/91, xs 04-02 23/74.75
//   B: qc 0, cj 5/10/50, xs 0/0      C: qc 7/1.5/10.5, pd 8/12      D: cj 04-05 3/2/6
#include "support/books_fixture.h"

#include "common/ledger.h"
#include "common/session_context.h"
#include "db/datamodule.h"

namespace jxc::test {

class MovementBooks : public BooksFixture
{
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        session().adminName = QStringLiteral("admin");
        const auto cls = [](const char *sn, const char *name, int pid, int cid) {
            execSql(QStringLiteral("insert into jxc_goodsclass (gc_sn,gc_name,gc_jm,gc_pid,gc_cid) values (?,?,'',?,?)"),
                    {QString::fromLatin1(sn), QString::fromUtf8(name), pid, cid});
        };
        cls("1001", "五金", 1, 2);
        cls("1001001", "螺丝类", 2, 3);
        cls("1002", "电器", 1, 4);
        goods("10010001", "螺丝", "LS", "M4", "1001001");
        goods("10010002", "螺母", "LM", "M6", "1001");
        goods("10020001", "开关", "KG", "86型", "1002");
        goods("10020002", "插座", "CZ", "五孔", "1002");
        const char *A = "10010001", *B = "10010002", *C = "10020001", *D = "10020002";
        row("qc", "", "", A, 2, 10, 20);
        row("qc", "", "", B, 0, 0, 0);
        row("qc", "", "", C, 1.5, 7, 10.5);
        row("cj", "CJ240220010001", "2024-02-20", A, 4, 10, 40);
        row("cj", "CJ240305010001", "2024-03-05", A, 3.25, 16, 52);
        row("pd", "PD240308010001", "2024-03-08", C, 1.5, 1, 1.5);
        row("xs", "XS240310010001", "2024-03-10", A, 6, 3, 18);
        row("xt", "XT240312010001", "2024-03-12", A, 6, -2, -12);
        row("cj", "CJ240315010001", "2024-03-15", B, 10, 5, 50);
        row("pd", "PD240320010001", "2024-03-20", A, 3.25, -1, -3.25);
        row("xs", "XS240402010001", "2024-04-02", A, 6, 5, 30);
        row("xs", "XS240325010001", "2024-03-25", B, 12, 5, 60);
        row("cj", "CJ240405010001", "2024-04-05", D, 2, 3, 6);
        row("ly", "LY240210010001", "2024-02-10", A, 2, 4, 8);
        row("ly", "LY240320010001", "2024-03-20", A, 3.25, 2, 6.5);
        for (const char *g : {A, B, C, D})
            ledger::reCalcKcFrom(QString::fromLatin1(g), QString());
    }

    static void goods(const char *sn, const char *name, const char *jm, const char *model, const char *cls)
    {
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,color_name,g_kc,g_pjjj,g_sj,g_jj,"
                               "g_scjj,g_cgpl,g_xspl,g_jgpl,g_jy,gc_sn) values (?,?,?,'个',?,'黑',0,0,0,0,0,0,0,0,0,?)"),
                {QString::fromLatin1(sn), QString::fromUtf8(name), QString::fromLatin1(jm), QString::fromUtf8(model),
                 QString::fromLatin1(cls)});
    }

    // A ledger row as the posting documents write it, the running figures left to the ledger.
    static void row(const char *flag, const char *djh, const char *date, const char *sn, double dj, double sl, double zje)
    {
        const QString f = QString::fromLatin1(flag);
        const QString partner = f == u"cj" ? QStringLiteral("宏达五金")
                                : f == u"xs" || f == u"xt" ? QStringLiteral("东方商场")
                                : f == u"ly" ? QStringLiteral("生产部")
                                             : QString();
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gg_name,color_name,"
                               "gl_dj,gl_sl,gl_zje,gl_lr,gl_kc,gl_pjjj,gl_kczje,a_name,ghs_name,gl_checker,gl_chkrq,gl_note) "
                               "select ?,?,?,g_sn,g_name,g_jm,dw_name,gg_name,color_name,?,?,?,0,0,0,0,'admin',?,'admin',?,'' "
                               "from jxc_goods where g_sn=?"),
                {f, QString::fromLatin1(djh), QString::fromLatin1(date), dj, sl, zje, partner, QString::fromLatin1(date),
                 QString::fromLatin1(sn)});
    }
};

} // namespace jxc::test
