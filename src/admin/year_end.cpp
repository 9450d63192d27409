/*
 * Carries out the year-end settlement and the data cleanup on the data module's main connection.
 * Both first take a verified backup when given a path. Each then runs its changes inside one
 * transaction under holdSetAlone, wrapped in retryOnConflict, and reports through an AdminOutcome
 * whose error text is empty on success. settleYear refuses a year already in jxc_nj or one with
 * unaudited documents, checking before the backup and again inside the transaction. It then
 * replaces the year's goods and balance rows with carried opening rows, deletes the year's
 * documents and writes the year's totals. cleanupBooks rebuilds tables through the schema
 * functions and, when keeping basics, reinserts opening rows from the goods and partner records.
 */
#include "admin/year_end.h"

#include "admin/backup_restore.h"
#include "common/services.h"
#include "common/session_context.h"
#include "db/database.h"
#include "db/datamodule.h"
#include "db/schema.h"
#include "db/set_lock.h"
#include "db/step_point.h"
#include "db/sql_error.h"

namespace jxc::admin {

namespace {

Database &books()
{
    // The helpers below all query through this connection.
    return F_DataModule->ADOConn;
}

double number(const QString &sql, const QVariantList &params = {})
{
    const Recordset rs = books().query(sql, params);
    // An empty result gives 0, and so does a NULL first cell, such as max(id) on an empty table,
    // since a null QVariant converts to 0.
    return rs.recordCount() > 0 ? rs.cell(0, 0).toDouble() : 0;
}

QString verifiedBackup(const QString &path, AdminOutcome &out)
{
    // An empty path skips the backup: the result is success, with out.backup left empty.
    if (path.isEmpty())
        return {};
    const CopyOutcome copy = backupBooks(books(), path, F_DataModule->settings().databasePassword);
    if (!copy.ok()) {
        // On failure the copy's cause is passed on, and the returned text tells the caller that
        // nothing was changed.
        out.cause = copy.cause;
        return QStringLiteral("备份没有成功，没有做任何改动：") + copy.error;
    }
    out.backup = copy.target;
    return {};
}

// Each count and sum is written to the jxc_nj column of the same name with an nj_ prefix.
struct Totals {
    int cgds = 0, cgthds = 0, xsds = 0, xsthds = 0, scds = 0, stds = 0, lyds = 0, ltds = 0;
    double cgsl = 0, cgje = 0, xssl = 0, xsje = 0, scsl = 0, scje = 0, lysl = 0, lyje = 0;
};

Totals yearTotals(const QString &y)
{
    Totals t;
    // For y of 2023, upTo is <='2023'. It is appended after each left(date,4), so every query
    // covers that year and all earlier ones.
    const QString upTo = QStringLiteral("<='") + y + u'\'';
    // Reads both columns of the query's first row.
    const auto pair = [&](const QString &sql, double &a, double &b) {
        const Recordset rs = books().query(sql + upTo);
        a = rs.cell(0, 0).toDouble();
        b = rs.cell(0, 1).toDouble();
    };
    // Documents and amount of a kind net of its returns, and the quantity its two ledger
    // flags moved.
    const auto net = [&](const QString &docs, const QString &returns, const QString &flags, int &ds, int &thds,
                         double &sl, double &je) {
        double n = 0, a = 0, r = 0, unused = 0;
        pair(docs, n, a);
        ds = int(n);
        pair(returns, n, r);
        thds = int(n);
        je = a - r;
        // The quantity query's second column is a constant 0, which is read into unused.
        pair(QStringLiteral("select sum(gl_sl) as sl,0 from jxc_goodslist where ") + flags + QStringLiteral(" and left(gl_kdrq,4)"),
             sl, unused);
    };
    net(QStringLiteral("select count(*) as ds,sum(j_yfje) as je from jxc_jhd where left(j_jhrq,4)"),
        QStringLiteral("select count(*) as ds,sum(-1*th_yfje) as je from jxc_thd where left(th_thrq,4)"),
        QStringLiteral("(gl_flag='cj' or gl_flag='ct')"), t.cgds, t.cgthds, t.cgsl, t.cgje);
    net(QStringLiteral("select count(*) as ds,sum(ls_yfje) as je from jxc_lsxsd where left(ls_xsrq,4)"),
        QStringLiteral("select count(*) as ds,sum(-1*th_yfje) as je from jxc_xsthd where left(th_xsrq,4)"),
        QStringLiteral("(gl_flag='xs' or gl_flag='xt')"), t.xsds, t.xsthds, t.xssl, t.xsje);
    // Production and departments: documents told apart by their number's prefix.
    const auto split = [&](const QString &table, const QString &date, const char *in, const char *back,
                           const QString &flags, int &ds, int &thds, double &sl, double &je) {
        // %1 is the table, %2 the number prefix and %3 the date column, so the prefix LY becomes
        // like 'LY%' and counts the documents whose gl_djh starts with LY.
        const QString count = QStringLiteral("select count(*) from %1 where gl_djh like '%2%' and left(%3,4)");
        ds = int(number(count.arg(table, QLatin1String(in), date) + upTo));
        thds = int(number(count.arg(table, QLatin1String(back), date) + upTo));
        // Here the quantity and the amount both come from the goods rows of the two flags, not
        // from the document heads.
        pair(QStringLiteral("select sum(gl_sl) as ds,sum(gl_zje) as je from  jxc_goodslist where ") + flags +
                 QStringLiteral(" and left(gl_kdrq,4)"),
             sl, je);
    };
    split(QStringLiteral("jxc_bmlyd"), QStringLiteral("ly_rq"), "LY", "LT", QStringLiteral("(gl_flag='ly' or gl_flag='lt')"),
          t.lyds, t.ltds, t.lysl, t.lyje);
    split(QStringLiteral("jxc_scrkd"), QStringLiteral("sc_rq"), "SC", "ST", QStringLiteral("(gl_flag='sc' or gl_flag='st')"),
          t.scds, t.stds, t.scsl, t.scje);
    return t;
}

} // namespace

// Lists the seven document kinds in the order they are checked and deleted. Each entry names the
// head table, its line table, its date column, its status column and its title.
const std::vector<StockDocTables> &stockDocumentTables()
{
    static const std::vector<StockDocTables> tables{
        {"jxc_jhd", "jxc_jhsp", "j_jhrq", "j_status", "采购入库单"},
        {"jxc_thd", "jxc_thsp", "th_thrq", "th_status", "采购退货单"},
        {"jxc_lsxsd", "jxc_lsxssp", "ls_xsrq", "ls_status", "销售单"},
        {"jxc_xsthd", "jxc_xsthsp", "th_xsrq", "th_status", "销售退货单"},
        {"jxc_scrkd", "jxc_scrksp", "sc_rq", "sc_status", "生产入库单"},
        {"jxc_bmlyd", "jxc_bmlysp", "ly_rq", "ly_status", "部门领用单"},
        {"jxc_kcpd", "jxc_kcpdsp", "pd_rq", "pd_status", "盘点单"},
    };
    return tables;
}

QString safetyBackupPath(const QString &folder, const QDateTime &stamp)
{
    QString f = folder;
    // A separator is added only when the folder lacks one, so folder dir gives dir/系统数据库, followed
    // by the stamp and .Dat.
    if (!f.endsWith(u'/') && !f.endsWith(u'\\'))
        f += u'/';
    // The stamp has one-second precision, so two calls within the same second give the same name.
    return f + QStringLiteral("系统数据库") + stamp.toString(QStringLiteral("yy_MM_dd_HH_mm_ss")) + QStringLiteral(".Dat");
}

QString safetyBackupPath(const QString &folder, const QString &setName, const QDateTime &stamp)
{
    QString name = setName.trimmed();
    // Characters a file name cannot hold, and control characters, become underscores. A name made
    // only of such characters therefore still yields underscores, not an empty name.
    for (QChar &c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.category() == QChar::Other_Control)
            c = u'_';
    // Only a name that is blank after trimming falls back to the form without a set name.
    if (name.isEmpty())
        return safetyBackupPath(folder, stamp);
    QString f = folder;
    if (!f.endsWith(u'/') && !f.endsWith(u'\\'))
        f += u'/';
    return f + QStringLiteral("系统数据库_") + name + u'_' + stamp.toString(QStringLiteral("yy_MM_dd_HH_mm_ss"))
           + QStringLiteral(".Dat");
}

QString settleRefusal(int year)
{
    const QString y = QString::number(year);
    const QString next = QString::number(year + 1);
    // A non-empty value means the year already has a row in jxc_nj.
    if (!getSqlValue(QStringLiteral("select nj_year from jxc_nj where nj_year=?"), {y}).isEmpty())
        return y + QStringLiteral("年已经结算过了，不能重复结算！");
    QStringList pending;
    for (const StockDocTables &t : stockDocumentTables()) {
        // nz treats a NULL status as 0, so such documents count as unaudited. Dates before next
        // take in the year and every earlier one.
        const int n = int(number(QStringLiteral("select count(*) from %1 where nz(%2,0)=0 and %3<?")
                                     .arg(QLatin1String(t.head), QLatin1String(t.status), QLatin1String(t.date)),
                                 {next}));
        if (n > 0)
            pending << QStringLiteral("%1 %2 张").arg(QString::fromUtf8(t.title)).arg(n);
    }
    if (!pending.isEmpty())
        return y + QStringLiteral("年及以前还有未审核的单据（") + pending.join(QStringLiteral("，")) +
               QStringLiteral("），请先审核或删除后再结算！");
    return {};
}

namespace {

struct Refused {
    QString why;
};

} // namespace

AdminOutcome settleYear(int year, const QString &backupPath, const QString &today, const StepProgress &progress)
{
    AdminOutcome out;
    const QString y = QString::number(year);
    // Dates are "yyyy-MM-dd" text: up to the end of the year is "before the next year".
    const QString next = QString::number(year + 1);
    // The carried rows close the settled year: dated on its last day they come before every
    // later row, so the ledgers run on from them and a range after the year opens with them.
    const QString lastDay = y + QStringLiteral("-12-31");
    try {
        // Refused before the backup is taken; asked again below, once no other desk writes.
        if (const QString why = settleRefusal(year); !why.isEmpty()) {
            out.error = why;
            return out;
        }
        // The backup is taken only after the first refusal check, so a refused year leaves no
        // backup file.
        if (const QString failed = verifiedBackup(backupPath, out); !failed.isEmpty()) {
            out.error = failed;
            return out;
        }
        stepPoint("year-end", 1);

        // There is one tick for the totals, one for the stock, one per document kind, one for the
        // balances, and then one each for the jxc_nj row, the log and the commit. With seven kinds
        // that makes 13, the value of steps.
        const int steps = int(stockDocumentTables().size()) + 6;
        Database &db = books();
        retryOnConflict(db, [&] {
            // step lives inside the retried work, so a repeated attempt reports from 1 again.
            int step = 0;
            const auto tick = [&] {
                ++step;
                if (progress)
                    progress(step, steps);
                // The step points run on from 1, the point passed right after the backup.
                stepPoint("year-end", 1 + step);
            };
            // Every other writer of the set waits until this ends, and one that waited sees
            // the year settled: no audit or entry lands in it halfway.
            Transaction tx(db);
            holdSetAlone(db);
            // The refusal is thrown as Refused so that it leaves the retried work without a commit
            // and reaches its own catch, which shows the reason without the failure prefix.
            if (const QString why = settleRefusal(year); !why.isEmpty())
                throw Refused{why};
            // The totals are read before any row of the year is deleted.
            const Totals totals = yearTotals(y);
            tick();

            // Stock: each goods' figures after its last row up to the end of the year, as an
            // opening row ("qc") that sets them.
            const qint64 lastGoodsId = qint64(number(QStringLiteral("select max(id) from jxc_goodslist")));
            {
                const Recordset goods = db.query(
                    QStringLiteral("select distinct g_sn from jxc_goodslist where gl_kdrq<? and g_sn is not null"), {next});
                // The latest row of a goods up to the year's end, ordered by date and then by id,
                // holds its closing stock, average price and stock amount.
                const QString last = QStringLiteral(
                    "select top 1 id from jxc_goodslist where g_sn=? and gl_kdrq<? order by gl_kdrq desc,id desc");
                // The carried row takes that row's stock as its quantity, its average price as its
                // unit price and its stock amount as its total. It has profit 0, the year's last
                // day as its date and the session's admin as a_name.
                const QString carry = QStringLiteral(
                    "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,gl_sl,gl_zje,gl_lr,"
                    "gl_kc,gl_pjjj,gl_kczje,u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,gg_name,color_name,gl_sysl,gl_fdmc,"
                    "gl_note,gl_dqkc,gl_checker,gl_chkrq) select 'qc','',?,g_sn,g_name,g_jm,dw_name,gl_pjjj,gl_kc,gl_kczje,0,"
                    "gl_kc,gl_pjjj,gl_kczje,'',?,'','',ghs_sn,ghs_name,gg_name,color_name,gl_kc,'','年终结转',0,'','' "
                    "from jxc_goodslist where id=?");
                for (int r = 0, n = goods.recordCount(); r < n; ++r) {
                    // A matching row always exists here, since the goods came from rows that pass
                    // the same date test.
                    const Recordset row = db.query(last, {goods.cell(r, 0), next});
                    db.execute(carry, {lastDay, session().adminName, row.cell(0, 0)});
                }
            }
            // The carried rows are also dated before next. The id bound, read before they were
            // inserted, is the only thing that sets them apart from the rows they replace.
            db.execute(QStringLiteral("delete from jxc_goodslist where gl_kdrq<? and id<=?"), {next, lastGoodsId});
            tick();

            for (const StockDocTables &t : stockDocumentTables()) {
                const QString head = QLatin1String(t.head), date = QLatin1String(t.date);
                // The lines go first because they are found through the heads, which are deleted
                // next.
                db.execute(QStringLiteral("delete from %1 where gl_djh in (select gl_djh from %2 where %3<?)")
                               .arg(QLatin1String(t.lines), head, date),
                           {next});
                db.execute(QStringLiteral("delete from %1 where %2<?").arg(head, date), {next});
                tick();
            }

            // Receivables and payables: each partner's balance at the end of the year as its
            // opening amount (k_qcje), not as an amount owed in the next year. A balance of 0
            // is carried too: the partner's ledger still begins before the next year, and
            // its detail still opens with its line.
            const qint64 lastBalanceId = qint64(number(QStringLiteral("select max(id) from jxc_ysyfk")));
            {
                // Each partner is a pair of k_type and code that has a row before the next year.
                const Recordset partners = db.query(
                    QStringLiteral("select distinct k_type,k_ghskh from jxc_ysyfk where k_rq<? and k_ghskh is not null "
                                   "order by k_type,k_ghskh"),
                    {next});
                // The first administrator by id is written as a_name on the carried balances,
                // whereas the stock rows take the session's admin.
                const QString N = getSqlValue(QStringLiteral("select top 1 a_name from jxc_admin order by id"));
                for (int r = 0, n = partners.recordCount(); r < n; ++r) {
                    const QString type = partners.cell(r, 0).toString(), code = partners.cell(r, 1).toString();
                    // The balance is the k_ljje of the partner's latest row before next, ordered
                    // by date and then by id.
                    const double balance = number(
                        QStringLiteral("select top 1 k_ljje from jxc_ysyfk where k_type=? and k_ghskh=? and k_rq<? "
                                       "order by k_rq desc,id desc"),
                        {type, code, next});
                    // A type of kh gets YS and any other type gets YF; the value serves both as
                    // the document type and as the prefix of the new number.
                    const QString kind = type == u"kh" ? QStringLiteral("YS") : QStringLiteral("YF");
                    db.execute(QStringLiteral("insert into jxc_ysyfk (k_ghskh,a_name,u_sn,k_fkfs,k_sfje,k_yhje,k_qcje,k_ljje,"
                                              "k_yfje,k_type,k_djlx,k_djtxt,k_note,k_flag,k_rq,gl_djh) values "
                                              "(?,?,'','期初金额',0,0,?,?,0,?,?,'期初金额','',1,?,?)"),
                               {code, N, balance, balance, type, kind, lastDay,
                                getNewDjh(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh"), kind)});
                }
            }
            // As with the goods, the id bound read before the inserts spares the opening rows just
            // written.
            db.execute(QStringLiteral("delete from jxc_ysyfk where k_rq<? and id<=?"), {next, lastBalanceId});
            tick();

            // Written last: a run that fails before here can simply be repeated.
            db.execute(QStringLiteral("insert into jxc_nj (nj_year,nj_jsrq,nj_cgds,nj_cgthds,nj_cgsl,nj_cgje,nj_xsds,nj_xsthds,"
                                      "nj_xssl,nj_xsje,nj_scds,nj_stds,nj_scsl,nj_scje,nj_lyds,nj_ltds,nj_lysl,nj_lyje) values "
                                      "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                       {y, today, totals.cgds, totals.cgthds, totals.cgsl, totals.cgje, totals.xsds, totals.xsthds,
                        qRound64(totals.xssl), totals.xsje, totals.scds, totals.stds, totals.scsl, totals.scje, totals.lyds,
                        totals.ltds, totals.lysl, totals.lyje});
            // The jxc_nj row just written is what settleRefusal finds, so once this commits, a
            // second settlement of the year is refused.
            tick();
            // The log entry is written inside the transaction.
            writeLog(y + QStringLiteral("年年终结算"));
            tick();
            tx.commit();
            // The last tick comes after the commit, so progress reaches steps only for a committed
            // settlement.
            tick();
        });
    } catch (const Refused &r) {
        out.error = r.why;
    } catch (const SqlError &e) {
        // An SQL error that escapes the retried work is reported together with its cause.
        out.error = QStringLiteral("年终结算没有完成，帐套没有改动：") + e.fullText();
        out.cause = e.cause();
    }
    return out;
}

AdminOutcome cleanupBooks(Cleanup kind, const QString &backupPath, const StepProgress &progress)
{
    AdminOutcome out;
    try {
        if (const QString failed = verifiedBackup(backupPath, out); !failed.isEmpty()) {
            out.error = failed;
            return out;
        }
        Database &db = books();
        retryOnConflict(db, [&] {
            // No other desk writes while the tables are rebuilt.
            Transaction tx(db);
            holdSetAlone(db);
            // Progress is 1 of 3 once the set is held, 2 only in the keep-basics branch, and 3
            // only after the commit.
            if (progress)
                progress(1, 3);
            // Everything and KeepGoods each rebuild through a single schema call. Any other kind
            // rebuilds the business tables and then reinserts opening rows.
            if (kind == Cleanup::Everything) {
                schema::rebuildAllTables();
            } else if (kind == Cleanup::KeepGoods) {
                schema::rebuildKeepGoods();
            } else {
                schema::rebuildBusinessTables();
                if (progress)
                    progress(2, 3);
                // The goods keep their stock and average and the partners their balances: opening
                // rows before every date carry them, so the ledgers start from them.
                db.execute(QStringLiteral(
                    "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,gl_sl,gl_zje,gl_lr,"
                    "gl_kc,gl_pjjj,gl_kczje,u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,gg_name,color_name,gl_sysl,gl_fdmc,"
                    "gl_note,gl_dqkc,gl_checker,gl_chkrq) select 'qc','','',g_sn,g_name,g_jm,dw_name,g_pjjj,g_kc,g_pjjj*g_kc,0,"
                    "g_kc,g_pjjj,g_pjjj*g_kc,'',?,'','',ghs_sn,'',gg_name,color_name,g_kc,'','期初数',0,'','' "
                    "from jxc_goods where g_kc<>0"),
                    {session().adminName});
                // In this template, %1 is the code column, %2 the type and %3 the kind. %4 is the
                // balance column, used as the opening amount, the running amount and the filter,
                // and %5 is the table. Partners with a zero balance get no row, just as goods with
                // g_kc of 0 get no stock row, whose total would be price times stock: 10 units at
                // 2.5 give 25.
                const QString row = QStringLiteral(
                    "insert into jxc_ysyfk (gl_djh,k_rq,k_ghskh,k_type,k_djlx,k_djtxt,k_note,k_qcje,k_ljje,k_yfje,k_sfje,"
                    "k_yhje,k_flag,a_name,u_sn,k_fkfs) select '','',%1,'%2','%3','期初金额','期初金额',%4,%4,0,0,0,1,?,'','' "
                    "from %5 where %4<>0");
                // The ghs table's ghs_lwje becomes rows of type ghs and kind YF.
                db.execute(row.arg(QStringLiteral("ghs_sn"), QStringLiteral("ghs"), QStringLiteral("YF"), QStringLiteral("ghs_lwje"),
                                   QStringLiteral("jxc_ghsxx")),
                           {session().adminName});
                // The kh table's kh_lwje becomes rows of type kh and kind YS.
                db.execute(row.arg(QStringLiteral("kh_sn"), QStringLiteral("kh"), QStringLiteral("YS"), QStringLiteral("kh_lwje"),
                                   QStringLiteral("jxc_khxx")),
                           {session().adminName});
            }
            tx.commit();
        });
        // Reported only when the transaction committed; a failure skips it.
        if (progress)
            progress(3, 3);
    } catch (const SqlError &e) {
        out.error = QStringLiteral("数据清理没有完成，帐套没有改动：") + e.fullText();
    }
    return out;
}

} // namespace jxc::admin
