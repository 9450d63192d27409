#include "common/books_check.h"

#include "common/ledger.h"
#include "db/datamodule.h"
#include "db/number_text.h"

#include <QHash>

namespace jxc::books {

namespace {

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

private:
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

        const Recordset codes = m_db.query(QStringLiteral(
            "select distinct g_sn from jxc_goodslist where g_sn is not null and gl_kdrq>='' order by g_sn"));
        for (int c = 0; c < codes.recordCount(); ++c) {
            const QString code = codes.cell(c, 0).toString();
            // The same read reCalcKc makes for a re-run from the first row.
            const Recordset rows = m_db.query(
                QStringLiteral("select id,gl_flag,gl_sl,gl_zje,gl_dj,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist "
                               "where g_sn=? and gl_kdrq>=? order by gl_kdrq,id"),
                {code, QString()});
            ledger::StockFigures f;
            bool dirty = false;
            for (int r = 0; r < rows.recordCount(); ++r) {
                const QString flag = rows.cell(r, 1).toString();
                f = ledger::applyStockRow(f, flag, num(rows.cell(r, 2)), num(rows.cell(r, 3)), num(rows.cell(r, 4)));
                const QString id = rows.cell(r, 0).toString();
                add(QStringLiteral("jxc_goodslist"), id, QStringLiteral("gl_kc"), rows.cell(r, 5), f.kc, dirty);
                add(QStringLiteral("jxc_goodslist"), id, QStringLiteral("gl_pjjj"), rows.cell(r, 6), f.pjjj, dirty);
                add(QStringLiteral("jxc_goodslist"), id, QStringLiteral("gl_kczje"), rows.cell(r, 7), f.kczje, dirty);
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
};

} // namespace

CheckResult checkBooks()
{
    return Checker(booksDb()).run();
}

CheckResult repairBooks()
{
    Database &db = booksDb();
    Transaction tx(db);
    CheckResult found = checkBooks();
    for (const QString &code : std::as_const(found.goods))
        ledger::reCalcKcFrom(code, QString());
    for (const Partner &p : std::as_const(found.partners))
        reCalcLjje(p.code, p.type, QString());
    tx.commit();
    return found;
}

QString differenceLine(const Difference &d)
{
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
