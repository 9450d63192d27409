/*
 * Brings a set of books or the registry up to the schema version this program builds, running the
 * steps it misses in order. upgrade reads the stored version from jxc_version, picks the later
 * steps, and runs each one inside its own transaction under a shared "schema-version" lock. In
 * that transaction it re-reads the version, asks the step's blockers, then applies the step and
 * records the version it reached. Index steps read the engine's own indexes, from SQLite's catalog
 * or PostgreSQL's, in one normalized form and compare them with the IndexSpec list, rebuilding
 * only those that differ. mendOlderSettlements moves year-end rows that an older program dated on
 * the next year's first day.
 */
#include "db/schema_versions.h"

#include "db/database.h"
#include "db/pg_connection.h"
#include "db/schema.h"
#include "db/set_lock.h"

#include <QDateTime>
#include <algorithm>
#include <sqlite3.h>

namespace jxc::schema {

namespace {

// Brings a spec's column list to the form IndexInfo.columns holds by dropping spaces, brackets and
// double quotes and lowering case, so "[G_SN], [gl_kdrq]" becomes "g_sn,gl_kdrq". The string is
// taken by value, so the chained removes change only this copy.
QString normalColumns(QString columns)
{
    return columns.remove(u' ').remove(u'[').remove(u']').remove(u'"').toLower();
}

// Columns must agree in order, and uniqueness must agree. For the condition, only whether each
// side has one is compared, not its text, which the engine prints in its own form.
bool matches(const IndexInfo &have, const IndexSpec &want)
{
    return have.columns == normalColumns(QLatin1String(want.columns)) && have.unique == want.unique
        && have.where.isEmpty() == (want.where == nullptr);
}

// The name is compared without case because the engine may hold it in another case (PostgreSQL
// lowers unquoted names). The pointer returned points into `all` and stays valid only while that
// vector lives.
const IndexInfo *findIndex(const std::vector<IndexInfo> &all, const QString &name)
{
    for (const IndexInfo &i : all)
        if (i.name.compare(name, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

// Values a unique index would refuse: its columns' values held by more than one row.
QString duplicatesOf(Database &db, const IndexSpec &ix)
{
    const QString columns = QLatin1String(ix.columns);
    QStringList conditions;
    for (const QString &c : columns.split(u','))
        conditions << c + QStringLiteral(" is not null"); // rows without a value never collide
    // A partial index checks only the rows its condition admits, so the same condition narrows the
    // search.
    if (ix.where)
        conditions << QLatin1String(ix.where);
    // Grouped as the index compares: without ASCII case on both engines.
    const Recordset rs = db.query(QStringLiteral("select %1,count(*) as n from %2 where %3 group by %1 having count(*)>1 order by %1")
                                      .arg(columns, QLatin1String(ix.table), conditions.join(QStringLiteral(" and "))));
    // No group holds more than one row, so nothing stands in the way and the caller gets an empty
    // string.
    if (rs.recordCount() == 0)
        return {};
    // The last field is the count n; every field before it is a key column.
    const int keys = rs.fieldCount() - 1;
    QStringList values;
    // At most 20 duplicate keys are listed, in key order; each shows its values joined by commas
    // and the number of rows sharing them.
    for (int r = 0; r < rs.recordCount() && r < 20; ++r) {
        QStringList key;
        for (int c = 0; c < keys; ++c)
            key << rs.cellText(r, c);
        values << QStringLiteral("“%1” %2 行").arg(key.join(u','), rs.cellText(r, keys));
    }
    // The rest are only counted. For example, 27 duplicate keys give 20 listed entries plus one
    // entry for the other 7.
    if (rs.recordCount() > 20)
        values << QStringLiteral("另有 %1 个").arg(rs.recordCount() - 20);
    return QStringLiteral("表 %1 的 %2 有重复的值: %3").arg(QLatin1String(ix.table), columns, values.join(QStringLiteral(", ")));
}

// What stops the indexes of `specs` up to `version` being made as they should be.
QStringList indexBlockers(Database &db, const std::vector<IndexSpec> &specs, int version)
{
    // The engine's indexes are read once here and then compared with every spec.
    const std::vector<IndexInfo> have = indexes(db);
    QStringList out;
    for (const IndexSpec &ix : specs) {
        // Only a unique index can be refused by the data, and a spec newer than the target version
        // is not made by this step.
        if (!ix.unique || ix.since > version)
            continue;
        const IndexInfo *i = findIndex(have, indexName(ix));
        // An index already present in the wanted form needs no check, which spares a grouping
        // query over a large table.
        if (i && matches(*i, ix))
            continue;
        if (const QString d = duplicatesOf(db, ix); !d.isEmpty())
            out << d;
    }
    return out;
}

// Makes every index of `specs` up to `version` as a fresh set has it: one missing is made,
// one of that name but another form is made again, one as it should be is left alone (a
// large ledger's index is not rebuilt for nothing).
void ensureIndexes(Database &db, const std::vector<IndexSpec> &specs, int version, const QStringList &obsolete = {})
{
    // Obsolete indexes are dropped by the name and table the engine holds, before the specs are
    // walked. The `have` list read before the drops is still used to find the specs' indexes.
    const std::vector<IndexInfo> have = indexes(db);
    for (const QString &name : obsolete)
        if (const IndexInfo *i = findIndex(have, name))
            db.execute(QStringLiteral("drop index %1 on %2").arg(i->name, i->table));
    for (const IndexSpec &ix : specs) {
        if (ix.since > version)
            continue;
        const IndexInfo *i = findIndex(have, indexName(ix));
        if (i && matches(*i, ix))
            continue;
        // An index of the spec's name in another form is dropped first, so the create below does
        // not meet that name.
        if (i)
            db.execute(QStringLiteral("drop index %1 on %2").arg(i->name, i->table));
        // A partial index's statement goes through executeNative and the others through execute.
        // Per IndexSpec, the condition is SQL that both engines take as written.
        if (ix.where)
            db.executeNative(createIndexSql(ix));
        else
            db.execute(createIndexSql(ix));
    }
}

} // namespace

// Works year by year over the distinct years in jxc_nj; a value that does not read as a number is
// skipped.
int mendOlderSettlements(Database &db)
{
    int mended = 0;
    const Recordset years = db.query(QStringLiteral("select distinct nj_year from jxc_nj order by nj_year"));
    for (int r = 0; r < years.recordCount(); ++r) {
        bool ok = false;
        const int year = years.cellText(r, 0).toInt(&ok);
        if (!ok)
            continue;
        // For year 2022 these are "2022-12-31" and "2023-01-01". Rows on the first day move to the
        // last day.
        const QString lastDay = QString::number(year) + QStringLiteral("-12-31");
        const QString firstDay = QString::number(year + 1) + QStringLiteral("-01-01");
        // The older carried rows came first on their day: one day earlier they stay first.
        mended += db.execute(QStringLiteral("update jxc_goodslist set gl_kdrq=? where gl_flag='qc' and gl_note='年终结转' "
                                            "and gl_kdrq=? and (gl_djh is null or gl_djh='')"),
                             {lastDay, firstDay});
        // Told apart from a new partner's opening row by the settlement text in k_fkfs.
        mended += db.execute(QStringLiteral("update jxc_ysyfk set k_qcje=k_yfje,k_yfje=0,k_rq=? where k_djtxt='期初金额' "
                                            "and k_fkfs='期初金额' and k_rq=? and k_qcje=0 and k_sfje=0 and k_yfje<>0"),
                             {lastDay, firstDay});
    }
    // Rows an older program wrote on a server may carry ids past the table's counter, so both
    // tables' counters are moved past their largest id.
    moveCounterPastIds(db, QStringLiteral("jxc_goodslist"));
    moveCounterPastIds(db, QStringLiteral("jxc_ysyfk"));
    return mended;
}

namespace {

// The book steps in version order, each one after the previous version (+1); latestVersion takes
// the last entry. The list is built once, on first call.
const std::vector<Step> &bookSteps()
{
    static const std::vector<Step> list = {
        // Version 1: the books as made before versions were recorded (no step).
        {2, "唯一编号、条码索引和年终结转",
         [](Database &db) { return indexBlockers(db, indexSpecs(), 2); },
         [](Database &db) {
             // books of the first release carry the narrow ledger index the wide one replaced
             ensureIndexes(db, indexSpecs(), 2, {QStringLiteral("ix_jxc_goodslist_g_sn_gl_kdrq_id")});
             // The count of mended rows is not needed here.
             mendOlderSettlements(db);
         }},
        // A new table: nothing in the books can stop it.
        {3, "导入单据的外部单号", {},
         [](Database &db) {
             // The import table must exist before its index can be made. The ensureIndexes call
             // then brings every index up to version 3 to its fresh form and leaves alone those
             // already right.
             createImportTable(db);
             ensureIndexes(db, indexSpecs(), 3);
         }},
        // Plain indexes: nothing in the books can stop them.
        {4, "往来汇总的编号名称索引", {}, [](Database &db) { ensureIndexes(db, indexSpecs(), 4); }},
    };
    return list;
}

// The registry's single step to version 2 makes its unique indexes; it is blocked while rows share
// values under them.
const std::vector<Step> &registrySteps()
{
    static const std::vector<Step> list = {
        {2, "帐套编号唯一",
         [](Database &db) { return indexBlockers(db, registryIndexSpecs(), 2); },
         [](Database &db) { ensureIndexes(db, registryIndexSpecs(), 2); }},
    };
    return list;
}

// Only indexes with stored SQL are read. SQLite keeps no SQL for the indexes it makes itself for
// UNIQUE or PRIMARY KEY constraints.
std::vector<IndexInfo> fileIndexes(sqlite3 *db)
{
    std::vector<IndexInfo> out;
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT tbl_name, name, sql FROM sqlite_master WHERE type='index' AND sql IS NOT NULL", -1, &s,
                           nullptr)
        != SQLITE_OK)
        throw SqlError(QString::fromUtf8(sqlite3_errmsg(db)));
    while (sqlite3_step(s) == SQLITE_ROW) {
        IndexInfo i;
        i.table = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        i.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 1)));
        // simplified() collapses runs of whitespace, so "CREATE   UNIQUE" still matches the
        // single-spaced prefix below.
        const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 2))).simplified();
        i.unique = sql.startsWith(QLatin1String("create unique"), Qt::CaseInsensitive);
        // The condition is searched only after the first ')' that closes the column list; the +7
        // skips " where ".
        const int close = sql.indexOf(u')');
        const int where = sql.indexOf(QLatin1String(" where "), close, Qt::CaseInsensitive);
        if (where >= 0)
            i.where = sql.mid(where + 7).trimmed();
        out.push_back(i);
    }
    sqlite3_finalize(s);
    for (IndexInfo &i : out) {
        const QByteArray sql = "PRAGMA index_info(\"" + i.name.toUtf8() + "\")";
        QStringList cols;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW)
                cols << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 2))).toLower();
        sqlite3_finalize(s);
        i.columns = cols.join(u',');
    }
    return out;
}

std::vector<IndexInfo> serverIndexes(PgConnection &c)
{
    std::vector<std::vector<QVariant>> rows;
    std::vector<FieldInfo> fields;
    // Lists non-primary indexes of the current schema. Key columns are aggregated in key order
    // through unnest WITH ORDINALITY, uniqueness comes back as an int, and a partial index's
    // condition comes back as text, or '' when there is none.
    c.run("SELECT t.relname::text, i.relname::text, ix.indisunique::int, "
          "(SELECT string_agg(a.attname::text, ',' ORDER BY k.n) FROM unnest(ix.indkey::int2[]) WITH ORDINALITY AS k(attnum, n) "
          " JOIN pg_attribute a ON a.attrelid = ix.indrelid AND a.attnum = k.attnum), "
          "coalesce(pg_get_expr(ix.indpred, ix.indrelid), '') "
          "FROM pg_index ix JOIN pg_class i ON i.oid = ix.indexrelid JOIN pg_class t ON t.oid = ix.indrelid "
          "JOIN pg_namespace n ON n.oid = t.relnamespace WHERE n.nspname = current_schema() AND NOT ix.indisprimary",
          {}, false, &fields, &rows, QStringLiteral("indexes"));
    std::vector<IndexInfo> out;
    for (const auto &r : rows) {
        IndexInfo i;
        i.table = r.at(0).toString();
        i.name = r.at(1).toString();
        i.unique = r.at(2).toInt() != 0;
        // Lowered to match the form normalColumns gives the specs.
        i.columns = r.at(3).toString().toLower();
        i.where = r.at(4).toString();
        out.push_back(i);
    }
    return out;
}

} // namespace

const std::vector<Step> &steps(SetKind kind)
{
    // Any kind other than Books gets the registry list.
    return kind == SetKind::Books ? bookSteps() : registrySteps();
}

int latestVersion(SetKind kind)
{
    const std::vector<Step> &list = steps(kind);
    // The last step's version, because the lists run in order: 4 for books and 2 for the registry.
    // A kind without steps stays at 1.
    return list.empty() ? 1 : list.back().version;
}

int storedVersion(Database &db)
{
    // A set without the version table predates recorded versions, so it is version 1.
    if (!db.hasTable(QLatin1String(kVersionTable)))
        return 1;
    const Recordset rs = db.query(QStringLiteral("select max(v_version) from jxc_version"));
    // The identity row has version 0 and never wins max over a real version. A table holding only
    // that row, or a null max, reads as 0 and becomes 1.
    const int v = rs.recordCount() > 0 ? rs.cell(0, 0).toInt() : 0;
    return v > 0 ? v : 1;
}

void recordVersion(Database &db, int version)
{
    if (!db.hasTable(QLatin1String(kVersionTable)))
        db.execute(QStringLiteral("create table [jxc_version] ([id] Counter ,[v_version] int null ,[v_time] varchar (32) null ,"
                                  "Constraint StatePrimary Primary key ([id]))"));
    // A new row is written for each version reached, with local time, so the table keeps the
    // history; readers take the maximum.
    db.execute(QStringLiteral("insert into jxc_version (v_version,v_time) values (?,?)"),
               {version, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
}

// Builds the refusal text shown when a set's recorded version is above the one this program reads.
QString newerRefusal(int found, int latest)
{
    return QStringLiteral("帐套的数据库版本为 %1，比本程序能识别的版本 %2 新：它由较新的程序建立或升级过。"
                          "为免损坏数据，本程序不打开它，请使用新版本的程序。")
        .arg(found)
        .arg(latest);
}

QString newerRefusal(Database &db, SetKind kind)
{
    const int found = storedVersion(db);
    const int latest = latestVersion(kind);
    // Empty unless the set is newer than the program.
    return found > latest ? newerRefusal(found, latest) : QString();
}

UpgradeResult upgrade(Database &db, SetKind kind, const StepProgress &progress)
{
    UpgradeResult r;
    r.latest = latestVersion(kind);
    r.from = r.reached = storedVersion(db);
    if (r.from > r.latest) {
        r.error = newerRefusal(r.from, r.latest);
        return r;
    }
    std::vector<const Step *> todo;
    // Only steps past the stored version run. For example, books at 2 with latest 4 get steps 3
    // and 4, so total is 2.
    for (const Step &s : steps(kind))
        if (s.version > r.from)
            todo.push_back(&s);
    const int total = int(todo.size());
    for (int n = 0; n < total; ++n) {
        const Step &s = *todo[size_t(n)];
        // Progress reports the step about to run: (0,2,title of step 3), then (1,2,title of step
        // 4), and finally (2,2,"") once every step is done.
        if (progress)
            progress(n, total, QString::fromUtf8(s.title));
        try {
            // Nothing is committed unless tx.commit() is reached. Returning for a mend, skipping a
            // step done elsewhere, or a thrown SqlError all leave the step's changes uncommitted.
            Transaction tx(db);
            // Workstations opening the same older set on a server take turns; one that
            // comes second finds the step done.
            db.lockKeys({QStringLiteral("schema-version")});
            // The version is re-read after the lock, because another workstation may have finished
            // this step while this one waited.
            const int now = storedVersion(db);
            if (now >= s.version) {
                r.reached = now;
                continue;
            }
            if (s.blockers) {
                const QStringList mend = s.blockers(db);
                // The data must be mended before the step can apply. The result keeps reached at
                // the version before this step, and error stays empty.
                if (!mend.isEmpty()) {
                    r.mend = mend;
                    return r;
                }
            }
            s.apply(db);
            // The version row goes in the same transaction as the step, so the two commit or fail
            // together.
            recordVersion(db, s.version);
            tx.commit();
            // schemaChanged is called after the commit, and on failure too, because the step may
            // have run schema statements before it threw.
            db.schemaChanged();
            r.reached = s.version;
        } catch (const SqlError &e) {
            db.schemaChanged();
            r.error = QStringLiteral("升级到版本 %1 (%2) 失败, 帐套仍为版本 %3: %4")
                          .arg(s.version)
                          .arg(QString::fromUtf8(s.title))
                          .arg(r.reached)
                          .arg(e.fullText());
            return r;
        }
    }
    if (progress)
        progress(total, total, QString());
    return r;
}

std::vector<IndexInfo> indexes(Database &db)
{
    // The engine is chosen by where the set lives: the server's catalog, or the SQLite file's
    // handle.
    std::vector<IndexInfo> out = db.onServer() ? serverIndexes(*db.server()) : fileIndexes(db.handle());
    // Sorted by table and then name, both case-folded, so the same set lists alike whichever
    // engine holds it.
    std::sort(out.begin(), out.end(), [](const IndexInfo &a, const IndexInfo &b) {
        return std::pair(a.table.toLower(), a.name.toLower()) < std::pair(b.table.toLower(), b.name.toLower());
    });
    return out;
}

} // namespace jxc::schema
