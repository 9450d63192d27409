#include "common/books_check.h"

#include "common/ledger.h"
#include "db/datamodule.h"
#include "db/number_text.h"
#include "db/whole_file_cache.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <vector>
#include <functional>
#include <sqlite3.h>

namespace jxc::books {

namespace {

std::function<void(const QString &)> &phaseHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

void phaseDone(const QString &phase)
{
    if (phaseHook())
        phaseHook()(phase);
}

Database &booksDb()
{
    if (!F_DataModule)
        throw SqlError(QStringLiteral("数据模块没有创建"));
    return F_DataModule->ADOConn;
}

double num(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

bool differs(const QVariant &stored, double expected)
{
    if (stored.isNull())
        return true;
    bool ok = false;
    const double d = stored.toDouble(&ok);
    return !ok || !ledger::sameMoney(d, expected);
}

// Codes compare without regard to case, as the database compares them.
QString codeKey(const QString &code)
{
    return code.toLower();
}

QString partnerKey(const QString &type, const QString &code)
{
    return type.toLower() + u'\x1f' + code.toLower();
}

// The type the ledger routines write the partner record for, when the rows carry it in
// another case.
QString routineType(const QString &type)
{
    for (const char *t : {"ghs", "kh"})
        if (type.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return QLatin1String(t);
    return type;
}

class Checker
{
public:
    explicit Checker(Database &db)
        : m_db(db)
    {
    }

    CheckResult run()
    {
        goods();
        partners();
        return std::move(m_out);
    }

    // Goods with a stock but no ledger row left (filled by run()).
    QStringList idleGoods() const { return m_idleGoods; }

private:
    // Two codes the database takes for one, as its "=" does: a server's text ignores case.
    bool sameCode(const QString &a, const QString &b) const
    {
        return m_db.onServer() ? a.compare(b, Qt::CaseInsensitive) == 0 : a == b;
    }

    void add(const QString &table, const QString &key, const QString &column, const QVariant &stored, double expected,
             bool &dirty)
    {
        if (!differs(stored, expected))
            return;
        m_out.differences.push_back({table, key, column, stored, ledger::moneyValue(expected)});
        dirty = true;
    }

    void goods()
    {
        // Goods records by code; a goods may in principle be listed twice.
        QMultiHash<QString, int> records;
        const Recordset goods = m_db.query(QStringLiteral("select g_sn,g_kc,g_pjjj from jxc_goods order by id"));
        for (int r = 0; r < goods.recordCount(); ++r)
            records.insert(codeKey(goods.cell(r, 0).toString()), r);
        phaseDone(QStringLiteral("goods records"));

        const Recordset codes = m_db.query(QStringLiteral(
            "select distinct g_sn from jxc_goodslist where g_sn is not null and gl_kdrq>='' order by g_sn"));
        // The rows of many goods in one ordered read (a range of codes at a time, so what is held
        // stays small), each goods re-run as reCalcKc re-runs it from the first row.
        constexpr int kGoodsPerRead = 64;
        const int codeCount = codes.recordCount();
        for (int first = 0; first < codeCount; first += kGoodsPerRead) {
            const int last = std::min(first + kGoodsPerRead, codeCount) - 1;
            const Recordset rows = m_db.query(
                QStringLiteral("select g_sn,id,gl_flag,gl_sl,gl_zje,gl_dj,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist "
                               "where g_sn>=? and g_sn<=? and gl_kdrq>=? order by g_sn,gl_kdrq,id"),
                {codes.cell(first, 0), codes.cell(last, 0), QString()});
            int r = 0;
            for (int c = first; c <= last; ++c) {
                const QString code = codes.cell(c, 0).toString();
                ledger::StockFigures f;
                bool dirty = false;
                for (; r < rows.recordCount() && sameCode(rows.cell(r, 0).toString(), code); ++r) {
                    const QString flag = rows.cell(r, 2).toString();
                    f = ledger::applyStockRow(f, flag, num(rows.cell(r, 3)), num(rows.cell(r, 4)),
                                              num(rows.cell(r, 5)));
                    const QString id = rows.cell(r, 1).toString();
                    add(QStringLiteral("jxc_goodslist"), id, QStringLiteral("gl_kc"), rows.cell(r, 6), f.kc, dirty);
                    add(QStringLiteral("jxc_goodslist"), id, QStringLiteral("gl_pjjj"), rows.cell(r, 7), f.pjjj, dirty);
                    add(QStringLiteral("jxc_goodslist"), id, QStringLiteral("gl_kczje"), rows.cell(r, 8), f.kczje, dirty);
                }
                const auto range = records.equal_range(codeKey(code));
                for (auto it = range.first; it != range.second; ++it) {
                    const QString sn = goods.cell(*it, 0).toString();
                    add(QStringLiteral("jxc_goods"), sn, QStringLiteral("g_kc"), goods.cell(*it, 1), f.kc, dirty);
                    add(QStringLiteral("jxc_goods"), sn, QStringLiteral("g_pjjj"), goods.cell(*it, 2), f.pjjj, dirty);
                }
                if (dirty)
                    m_out.goods << code;
            }
        }

        // A goods whose rows are all gone has moved nothing: its stock is 0.
        const Recordset idle = m_db.query(QStringLiteral(
            "select g.g_sn,g.g_kc from jxc_goods g where g.g_sn is not null and not exists "
            "(select 1 from jxc_goodslist l where l.g_sn=g.g_sn and l.gl_kdrq>='') order by g.id"));
        for (int r = 0; r < idle.recordCount(); ++r) {
            bool dirty = false;
            const QString sn = idle.cell(r, 0).toString();
            add(QStringLiteral("jxc_goods"), sn, QStringLiteral("g_kc"), idle.cell(r, 1), 0, dirty);
            if (dirty)
                m_idleGoods << sn;
        }
    }

    void partners()
    {
        QHash<QString, double> balances; // final balance per type and code
        QHash<QString, int> listed;      // partners already in m_out.partners
        auto mark = [&](const Partner &p) {
            const QString key = partnerKey(p.type, p.code);
            if (listed.contains(key))
                return;
            listed.insert(key, 1);
            m_out.partners.push_back(p);
        };

        const Recordset pairs = m_db.query(QStringLiteral(
            "select distinct k_type,k_ghskh from jxc_ysyfk where k_type is not null and k_ghskh is not null and "
            "k_rq>='' order by k_type,k_ghskh"));
        for (int p = 0; p < pairs.recordCount(); ++p) {
            const QString type = pairs.cell(p, 0).toString();
            const QString code = pairs.cell(p, 1).toString();
            // The same read reCalcLjje makes for a re-run from the first row.
            const Recordset rows = m_db.query(
                QStringLiteral("select id,k_qcje,k_yfje,k_sfje,k_ljje from jxc_ysyfk where k_type=? and k_ghskh=? "
                               "and k_rq>=? order by k_rq,id"),
                {type, code, QString()});
            double b = 0;
            bool dirty = false;
            for (int r = 0; r < rows.recordCount(); ++r) {
                b = ledger::applyBalanceRow(b, num(rows.cell(r, 1)), num(rows.cell(r, 2)), num(rows.cell(r, 3)));
                add(QStringLiteral("jxc_ysyfk"), rows.cell(r, 0).toString(), QStringLiteral("k_ljje"), rows.cell(r, 4),
                    b, dirty);
            }
            balances.insert(partnerKey(type, code), b);
            if (dirty)
                mark({routineType(type), code});
        }

        // Partner records: the balance after their last row, 0 when they have none.
        const struct {
            const char *type, *sql, *table, *column;
        } records[] = {
            {"ghs", "select ghs_sn,ghs_lwje from jxc_ghsxx order by id", "jxc_ghsxx", "ghs_lwje"},
            {"kh", "select kh_sn,kh_lwje from jxc_khxx order by id", "jxc_khxx", "kh_lwje"},
        };
        for (const auto &rec : records) {
            const Recordset rs = m_db.query(QLatin1String(rec.sql));
            for (int r = 0; r < rs.recordCount(); ++r) {
                const QString code = rs.cell(r, 0).toString();
                if (rs.cell(r, 0).isNull())
                    continue;
                const double expected = balances.value(partnerKey(QLatin1String(rec.type), code), 0.0);
                bool dirty = false;
                add(QLatin1String(rec.table), code, QLatin1String(rec.column), rs.cell(r, 1), expected, dirty);
                if (dirty)
                    mark({QLatin1String(rec.type), code});
            }
        }
    }

    Database &m_db;
    CheckResult m_out;
    QStringList m_idleGoods;
};

// Where each kind of stock document keeps its head and lines, and what it posts: the
// stock-ledger flags of its rows and the kind of its money row ("" when it owes nothing).
struct DocTables {
    const char *head, *lines, *status;
    QStringList flags;
    const char *moneyKind;
    bool linePerRow; // every line posts one stock row
};

const std::vector<DocTables> &docTables()
{
    static const std::vector<DocTables> t = {
        {"jxc_jhd", "jxc_jhsp", "j_status", {QStringLiteral("cj")}, "CJ", true},
        {"jxc_thd", "jxc_thsp", "th_status", {QStringLiteral("ct")}, "CT", true},
        {"jxc_lsxsd", "jxc_lsxssp", "ls_status", {QStringLiteral("xs")}, "XS", true},
        {"jxc_xsthd", "jxc_xsthsp", "th_status", {QStringLiteral("xt")}, "XT", true},
        {"jxc_scrkd", "jxc_scrksp", "sc_status", {QStringLiteral("sc"), QStringLiteral("st")}, "", true},
        {"jxc_bmlyd", "jxc_bmlysp", "ly_status", {QStringLiteral("ly"), QStringLiteral("lt")}, "", true},
        // stock-taking posts only the lines whose count differs
        {"jxc_kcpd", "jxc_kcpdsp", "pd_status", {QStringLiteral("pd")}, "", false},
    };
    return t;
}

QString inList(const QStringList &codes)
{
    QStringList quoted;
    for (const QString &c : codes)
        quoted << u'\'' + c + u'\'';
    return u'(' + quoted.join(u',') + u')';
}

// A ledger row that does not fit the documents.
struct Orphan {
    QString table; // jxc_goodslist or jxc_ysyfk
    QString id;
    QString djh;
    QString code; // goods, or partner
    QString type; // partner type for money rows
    QString date;
    bool missing; // no document at all (else a pending one)
};

class DocumentChecker
{
public:
    explicit DocumentChecker(Database &db)
        : m_db(db)
    {
    }

    void run()
    {
        std::vector<const DocTables *> kinds;
        for (const DocTables &k : docTables())
            if (m_db.hasTable(QLatin1String(k.head)) && m_db.hasTable(QLatin1String(k.lines)))
                kinds.push_back(&k);
        findOrphans(kinds);
        for (const DocTables *k : kinds) {
            duplicates(*k);
            orphans(*k);
            posted(*k);
        }
    }

    std::vector<Orphan> orphansFound;
    QVector<Difference> problems; // everything, orphans included, in the order found
    QVector<Difference> unrepairable;

private:
    // Books made before document numbers were unique may hold two heads under one number:
    // which of them the ledger rows of that number belong to cannot be told, so they are
    // listed for the operator and never taken for rows of a missing or pending document.
    void duplicates(const DocTables &k)
    {
        const QString head = QLatin1String(k.head);
        const Recordset rs = m_db.query(QStringLiteral("select gl_djh,count(*) from %1 where gl_djh is not null "
                                                       "group by gl_djh having count(*)>1 order by gl_djh")
                                            .arg(head));
        for (int r = 0; r < rs.recordCount(); ++r) {
            const QString number = rs.cell(r, 0).toString();
            m_ambiguous.insert(number.toLower());
            unrepairable.push_back({head, number, {}, {}, 0,
                                    QStringLiteral("单据编号重复: %1 张单据共用这个编号, 它的台帐行属于哪一张不能确定")
                                        .arg(rs.cell(r, 1).toInt())});
            problems.push_back(unrepairable.back());
            const Recordset stock = m_db.query(
                QStringLiteral("select id from jxc_goodslist where gl_flag in %1 and gl_djh=? order by id").arg(inList(k.flags)),
                {number});
            for (int i = 0; i < stock.recordCount(); ++i)
                ambiguousRow(QStringLiteral("jxc_goodslist"), stock.cell(i, 0).toString(),
                             QStringLiteral("库存台帐行属于编号重复的单据 ") + number);
            if (!*k.moneyKind)
                continue;
            const Recordset money = m_db.query(
                QStringLiteral("select id from jxc_ysyfk where k_djlx=? and gl_djh=? order by id"),
                {QLatin1String(k.moneyKind), number});
            for (int i = 0; i < money.recordCount(); ++i)
                ambiguousRow(QStringLiteral("jxc_ysyfk"), money.cell(i, 0).toString(),
                             QStringLiteral("往来帐行属于编号重复的单据 ") + number);
        }
    }

    void ambiguousRow(const QString &table, const QString &id, const QString &text)
    {
        unrepairable.push_back({table, id, {}, {}, 0, text});
        problems.push_back(unrepairable.back());
    }

    bool ambiguous(const QString &number) const { return m_ambiguous.contains(number.toLower()); }

    // The ledger rows of missing or pending documents of every kind, in one pass over each
    // ledger: the ledger joined to the heads of all kinds, counted per number, instead of a
    // pass per kind with a count per row. Kept per kind (in the order of the ids) so they are
    // reported kind by kind.
    void findOrphans(const std::vector<const DocTables *> &kinds)
    {
        QStringList stockHeads, moneyHeads, flags, moneyKinds;
        for (const DocTables *k : kinds) {
            // Per number of this kind: how many heads carry it, how many of them are not audited.
            const QString head = QStringLiteral("select '%3' as kind,gl_djh,count(*) as heads,sum(iif(nz(%1,0)<>1,1,0)) "
                                                "as pending from %2 where gl_djh is not null group by gl_djh")
                                     .arg(QLatin1String(k->status), QLatin1String(k->head));
            for (const QString &f : k->flags) {
                stockHeads << head.arg(f.toLower());
                flags << f;
            }
            if (*k->moneyKind) {
                moneyHeads << head.arg(QString::fromLatin1(k->moneyKind).toUpper());
                moneyKinds << QLatin1String(k->moneyKind);
            }
        }
        const auto kindOf = [&](const QString &flag, bool money) -> int {
            for (int i = 0; i < int(kinds.size()); ++i)
                if (money ? flag.compare(QLatin1String(kinds[i]->moneyKind), Qt::CaseInsensitive) == 0
                          : kinds[i]->flags.contains(flag, Qt::CaseInsensitive))
                    return i;
            return -1;
        };
        m_stockOrphans.assign(kinds.size(), {});
        m_moneyOrphans.assign(kinds.size(), {});
        m_kinds = kinds;
        if (!flags.isEmpty()) {
            const Recordset rs = m_db.query(QStringLiteral(
                "select l.id,l.gl_djh,l.g_sn,l.gl_kdrq,l.gl_flag,h.heads from jxc_goodslist l left join (%1) h on "
                "lcase(l.gl_flag)=h.kind and l.gl_djh=h.gl_djh where l.gl_flag in %2 and l.gl_djh<>'' and "
                "(h.heads is null or h.pending>0) order by l.id").arg(stockHeads.join(QStringLiteral(" union all ")),
                                                                      inList(flags)));
            for (int r = 0; r < rs.recordCount(); ++r) {
                const int kind = kindOf(rs.cell(r, 4).toString(), false);
                if (kind >= 0)
                    m_stockOrphans[size_t(kind)].push_back(
                        {QStringLiteral("jxc_goodslist"), rs.cell(r, 0).toString(), rs.cell(r, 1).toString(),
                         rs.cell(r, 2).toString(), QString(), rs.cell(r, 3).toString(), rs.cell(r, 5).toInt() == 0});
            }
        }
        if (!moneyKinds.isEmpty()) {
            const Recordset ms = m_db.query(QStringLiteral(
                "select k.id,k.gl_djh,k.k_ghskh,k.k_type,k.k_rq,h.heads,k.k_djlx from jxc_ysyfk k left join (%1) h on "
                "ucase(k.k_djlx)=h.kind and k.gl_djh=h.gl_djh where k.k_djlx in %2 and (h.heads is null or h.pending>0) "
                "order by k.id").arg(moneyHeads.join(QStringLiteral(" union all ")), inList(moneyKinds)));
            for (int r = 0; r < ms.recordCount(); ++r) {
                const int kind = kindOf(ms.cell(r, 6).toString(), true);
                if (kind >= 0)
                    m_moneyOrphans[size_t(kind)].push_back(
                        {QStringLiteral("jxc_ysyfk"), ms.cell(r, 0).toString(), ms.cell(r, 1).toString(),
                         ms.cell(r, 2).toString(), ms.cell(r, 3).toString(), ms.cell(r, 4).toString(),
                         ms.cell(r, 5).toInt() == 0});
            }
        }
    }

    void orphans(const DocTables &k)
    {
        const auto at = std::find(m_kinds.begin(), m_kinds.end(), &k);
        if (at == m_kinds.end())
            return;
        const size_t i = size_t(at - m_kinds.begin());
        for (const std::vector<Orphan> *found : {&m_stockOrphans[i], &m_moneyOrphans[i]})
            for (const Orphan &o : *found)
                if (!ambiguous(o.djh))
                    orphan(o);
    }

    void orphan(const Orphan &o)
    {
        const QString what = o.table == u"jxc_goodslist" ? QStringLiteral("库存台帐行") : QStringLiteral("往来帐行");
        problems.push_back({o.table, o.id, {}, {}, 0,
                            what + (o.missing ? QStringLiteral("属于不存在的单据 ") : QStringLiteral("属于未审核的单据 "))
                                + o.djh});
        orphansFound.push_back(o);
    }

    // Audited documents: each line its stock row, and the document its one money row.
    void posted(const DocTables &k)
    {
        const QString head = QLatin1String(k.head);
        const QString audited = QStringLiteral("select gl_djh from %1 where %2=1").arg(head, QLatin1String(k.status));
        if (k.linePerRow) {
            QHash<QString, int> lines; // number + goods -> lines less rows
            QStringList order;              // keys as first seen
            QHash<QString, QString> goodsOf; // the goods code as written
            auto count = [&](const QString &sql, int sign) {
                const Recordset rs = m_db.query(sql);
                for (int r = 0; r < rs.recordCount(); ++r) {
                    // Codes compare without regard to case, as the database compares them.
                    const QString goods = rs.cell(r, 1).toString();
                    const QString key = rs.cell(r, 0).toString() + u'\x1f' + goods.toLower();
                    if (!lines.contains(key)) {
                        order << key;
                        goodsOf.insert(key, goods);
                    }
                    lines[key] += sign * rs.cell(r, 2).toInt();
                }
            };
            count(QStringLiteral("select gl_djh,g_sn,count(*) from %1 where gl_djh in (%2) group by gl_djh,g_sn "
                                 "order by gl_djh,g_sn").arg(QLatin1String(k.lines), audited), 1);
            count(QStringLiteral("select gl_djh,g_sn,count(*) from jxc_goodslist where gl_flag in %1 and gl_djh in (%2) "
                                 "group by gl_djh,g_sn order by gl_djh,g_sn").arg(inList(k.flags), audited), -1);
            for (const QString &key : std::as_const(order)) {
                const int d = lines.value(key);
                if (d == 0)
                    continue;
                const QString number = key.section(u'\x1f', 0, 0);
                if (ambiguous(number))
                    continue;
                const QString goods = goodsOf.value(key);
                const QString text = d > 0
                    ? QStringLiteral("已审核的单据缺少商品 %1 的库存台帐行 %2 行").arg(goods).arg(d)
                    : QStringLiteral("已审核的单据多出商品 %1 的库存台帐行 %2 行").arg(goods).arg(-d);
                unrepairable.push_back({head, number, {}, {}, 0, text});
                problems.push_back(unrepairable.back());
            }
        }
        if (!*k.moneyKind)
            return;
        const Recordset rs = m_db.query(QStringLiteral(
            "select h.gl_djh,(select count(*) from jxc_ysyfk k where k.gl_djh=h.gl_djh) from %1 h where h.%2=1 "
            "order by h.id").arg(head, QLatin1String(k.status)));
        for (int r = 0; r < rs.recordCount(); ++r) {
            const int n = rs.cell(r, 1).toInt();
            if (n == 1 || ambiguous(rs.cell(r, 0).toString()))
                continue;
            const QString text = n == 0 ? QStringLiteral("已审核的单据缺少往来帐行")
                                        : QStringLiteral("已审核的单据有 %1 行往来帐 (应为 1 行)").arg(n);
            unrepairable.push_back({head, rs.cell(r, 0).toString(), {}, {}, 0, text});
            problems.push_back(unrepairable.back());
        }
    }

    Database &m_db;
    QSet<QString> m_ambiguous; // numbers (lower case) that more than one head carries
    std::vector<const DocTables *> m_kinds;
    std::vector<std::vector<Orphan>> m_stockOrphans, m_moneyOrphans; // per kind of m_kinds
};

// Reads that must agree with one another: what others commit meanwhile stays out of them.
class Snapshot
{
public:
    explicit Snapshot(Database &db)
        : m_db(db)
    {
        m_db.beginSnapshot();
    }
    ~Snapshot()
    {
        if (!m_done)
            m_db.rollback();
    }
    void end()
    {
        m_done = true;
        m_db.commit();
    }

private:
    Database &m_db;
    bool m_done = false;
};

} // namespace

QStringList checkEngine()
{
    Database &db = booksDb();
    QStringList found;
    // A server keeps its own pages sound (checksums, write-ahead log); there is no file of
    // the set to check, only the ledgers.
    if (db.onServer())
        return found;
    const WholeFileCache cache(db.handle());
    sqlite3_stmt *s = nullptr;
    int rc = sqlite3_prepare_v2(db.handle(), "PRAGMA integrity_check", -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const QString line = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
            if (line != u"ok")
                found << line;
        }
    }
    // A page that cannot be read at all (its encryption check fails) ends the check itself.
    if (rc != SQLITE_DONE)
        found << QString::fromUtf8(sqlite3_errmsg(db.handle()));
    sqlite3_finalize(s);
    return found;
}

CheckResult checkDocuments()
{
    DocumentChecker c(booksDb());
    c.run();
    CheckResult out;
    out.differences = c.problems;
    return out;
}

namespace {
// Other workstations' audits of these goods and partners wait for the re-runs.
void lockReRuns(Database &db, const QStringList &goods, const QVector<Partner> &partners)
{
    QStringList keys;
    for (const QString &g : goods)
        keys << ledger::goodsKey(g);
    for (const Partner &p : partners)
        keys << ledger::partnerKey(p.type, p.code);
    db.lockKeys(keys);
}
} // namespace

DocumentRepair repairDocuments()
{
    Database &db = booksDb();
    Transaction tx(db);
    DocumentChecker c(db);
    c.run();
    DocumentRepair out;
    out.left = c.unrepairable;
    // Rows of a document that is not audited follow from no document: they go, and what
    // they touched is re-run from the first row.
    QStringList goods;
    QVector<Partner> partners;
    for (const Orphan &o : c.orphansFound) {
        db.execute(QStringLiteral("delete from %1 where id=?").arg(o.table), {o.id});
        if (o.table == u"jxc_goodslist") {
            if (!goods.contains(o.code, Qt::CaseInsensitive))
                goods << o.code;
        } else if (!partners.contains(Partner{routineType(o.type), o.code})) {
            partners.push_back({routineType(o.type), o.code});
        }
    }
    for (const Difference &d : std::as_const(c.problems))
        if (!out.left.contains(d))
            out.repaired.push_back(d);
    lockReRuns(db, goods, partners);
    for (const QString &g : std::as_const(goods))
        ledger::reCalcKcFrom(g, QString());
    for (const Partner &p : std::as_const(partners))
        reCalcLjje(p.code, p.type, QString());
    tx.commit();
    return out;
}

CheckResult checkBooks()
{
    return Checker(booksDb()).run();
}

CheckResult checkAll()
{
    Database &db = booksDb();
    // The check reads most of the file, some of it more than once.
    const WholeFileCache cache(db.handle());
    Snapshot snapshot(db);
    CheckResult out = checkDocuments();
    phaseDone(QStringLiteral("documents"));
    CheckResult figures = checkBooks();
    snapshot.end();
    out.differences += figures.differences;
    out.goods = figures.goods;
    out.partners = figures.partners;
    return out;
}

void setPhaseHook(std::function<void(const QString &phase)> hook)
{
    phaseHook() = std::move(hook);
}

CheckResult repairBooks()
{
    Database &db = booksDb();
    Transaction tx(db);
    Checker checker(db);
    CheckResult found = checker.run();
    const QStringList idle = checker.idleGoods();
    for (const QString &code : idle)
        db.execute(QStringLiteral("update jxc_goods set g_kc=0 where g_sn=?"), {code});
    lockReRuns(db, found.goods, found.partners);
    for (const QString &code : std::as_const(found.goods))
        ledger::reCalcKcFrom(code, QString());
    for (const Partner &p : std::as_const(found.partners))
        reCalcLjje(p.code, p.type, QString());
    tx.commit();
    return found;
}

QString differenceLine(const Difference &d)
{
    if (!d.problem.isEmpty())
        return d.table + u'\t' + d.key + u'\t' + d.problem;
    QString stored;
    if (d.stored.isNull()) {
        stored = QStringLiteral("null");
    } else {
        bool ok = false;
        const double v = d.stored.toDouble(&ok);
        stored = ok ? numberText(v) : d.stored.toString();
    }
    return d.table + u'\t' + d.key + u'\t' + d.column + u'\t' + stored + u'\t' + numberText(d.expected);
}

} // namespace jxc::books
