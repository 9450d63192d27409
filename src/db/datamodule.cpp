/*
 * Binds named queries to one of three connections (the books, the registry, a spreadsheet) through
 * lambdas that look the Database up at each call, so a connection can be closed and reopened
 * without rebuilding its queries. Each Query keeps a statement, its parameters and, while open, a
 * Recordset. Opening or executing a query first closes it, so it never holds rows of an earlier
 * statement. openBooks and openRegistry close that connection's queries before the Database
 * itself. The spreadsheet connection is lazy: openXls only records a path, and xlsConnection loads
 * every sheet into an in-memory database the first time a query needs it. The free query functions
 * reach the module through F_DataModule and reuse its scratch queries.
 */
#include "db/datamodule.h"
#include "db/interrupted_restore.h"

#include "db/spreadsheet.h"

#include <QFileInfo>

namespace jxc {

// Set by the constructor and cleared by the destructor only while it still points at that
// instance; until it is set, every free query function throws through dm().
TF_DataModule *F_DataModule = nullptr;

Query::Query(QString name, std::function<Database &()> connection, QString stored)
    : m_name(std::move(name))
    , m_connection(std::move(connection))
    , m_sql(std::move(stored))
{
}

void Query::open()
{
    // Closing first means that if the query throws, the Query is left inactive rather than holding
    // the previous rows.
    close();
    m_rs.emplace(m_connection().query(m_sql, m_params));
}

void Query::close()
{
    m_rs.reset();
}

int Query::execute()
{
    // An execute leaves the query inactive: any rows it held are dropped.
    close();
    return m_connection().execute(m_sql, m_params);
}

Recordset &Query::rs()
{
    if (!m_rs)
        throw SqlError(QStringLiteral("查询 %1 没有打开").arg(m_name), m_sql);
    return *m_rs;
}

TF_DataModule::TF_DataModule(AppSettings settings, bool openDefault)
    : QueryTmp(QStringLiteral("QueryTmp"), [this]() -> Database & { return ADOConn; })
    , QueryTmp2(QStringLiteral("QueryTmp2"), [this]() -> Database & { return ADOConn; })
    , QuerySelect(QStringLiteral("QuerySelect"), [this]() -> Database & { return ADOConn; },
                  QStringLiteral("select * from jxc_ckxx order by id desc"))
    , QueryTmpZT(QStringLiteral("QueryTmpZT"), [this]() -> Database & { return ADOConnZT; })
    , m_settings(std::move(settings))
{
    F_DataModule = this;
    // Each scratch query is tagged with its connection so closeAllQueries can close it when that
    // connection is replaced.
    for (Query *q : {&QueryTmp, &QueryTmp2, &QuerySelect})
        m_all.emplace_back(Conn::Books, q);
    m_all.emplace_back(Conn::Registry, &QueryTmpZT);
    // Each shared definition gets a Query owned by m_shared, found by name through m_byName and
    // tagged in m_all. With a repeated name the later one wins the lookup, but both are still
    // closed with their connection.
    for (const SharedQueryDef &d : sharedQueryDefs()) {
        std::function<Database &()> conn;
        switch (d.conn) {
        case Conn::Books:
            conn = [this]() -> Database & { return ADOConn; };
            break;
        case Conn::Registry:
            conn = [this]() -> Database & { return ADOConnZT; };
            break;
        case Conn::Spreadsheet:
            // Opening a spreadsheet query therefore loads the chosen file on first use.
            conn = [this]() -> Database & { return xlsConnection(); };
            break;
        }
        auto q = std::make_unique<Query>(QString::fromUtf8(d.name), conn, QString::fromUtf8(d.stored));
        m_byName.insert(q->name(), q.get());
        m_all.emplace_back(d.conn, q.get());
        m_shared.push_back(std::move(q));
    }
    if (openDefault)
        openBooks(QStringLiteral("jxc.mdb"));
}

TF_DataModule::~TF_DataModule()
{
    if (F_DataModule == this)
        F_DataModule = nullptr;
}

Query &TF_DataModule::query(const QString &name)
{
    Query *q = m_byName.value(name);
    if (!q)
        throw SqlError(QStringLiteral("没有名为 %1 的查询").arg(name));
    return *q;
}

QStringList TF_DataModule::queryNames() const
{
    QStringList names;
    for (const auto &q : m_shared)
        names << q->name();
    return names;
}

void TF_DataModule::closeAllQueries(Conn conn)
{
    for (auto &[c, q] : m_all)
        if (c == conn)
            q->close();
}

void TF_DataModule::openSet(Database &db, const QString &fileName, Database::OpenMode mode) const
{
    // Picks the server database or the file in the data folder, according to the settings.
    const auto open = [&] {
        if (m_settings.onServer)
            db.openServer(m_settings.server, m_settings.server.databaseName(fileName), mode);
        else
            db.open(m_settings.dataFolder() + u'/' + fileName, m_settings.databasePassword, mode);
    };
    // Create skips the restore recovery, because a missing set is the expected case there.
    if (mode == Database::OpenMode::Create) {
        open();
        return;
    }
    // A restore stopped between its two renames left the set under other names: the swap
    // is finished (or undone) when the set is missing.
    try {
        open();
    } catch (const SqlError &e) {
        // The error is rethrown unless the set was missing and the recovery reports having
        // finished a restore. In that case the set is opened once more, and a second failure
        // propagates.
        if (e.cause() != SqlError::Cause::Missing || !finishInterruptedRestoreAndTell(m_settings, fileName))
            throw;
        open();
    }
}

void TF_DataModule::openBooks(const QString &fileName)
{
    // This connection's queries are closed first, so none of them keeps rows of the set being
    // replaced.
    closeAllQueries(Conn::Books);
    ADOConn.close();
    openSet(ADOConn, fileName);
}

void TF_DataModule::openRegistry()
{
    closeAllQueries(Conn::Registry);
    ADOConnZT.close();
    openSet(ADOConnZT, QStringLiteral("codeinfo.dll"));
}

void TF_DataModule::closeRegistry()
{
    closeAllQueries(Conn::Registry);
    ADOConnZT.close();
}

void TF_DataModule::openXls(const QString &path)
{
    closeXls();
    // Only the path is recorded here; the tables are built by the next xlsConnection call.
    // closeXls runs first so a new path is never served the old file's tables.
    m_xlsPath = path;
}

void TF_DataModule::closeXls()
{
    closeAllQueries(Conn::Spreadsheet);
    m_xls.close();
}

Database &TF_DataModule::xlsConnection()
{
    // Once open, later calls reuse the loaded tables until closeXls.
    if (m_xls.isOpen())
        return m_xls;
    if (m_xlsPath.isEmpty())
        throw SqlError(QStringLiteral("没有选择电子表格文件"));
    // A SpreadsheetError becomes a SqlError, so callers of the query functions need to catch only
    // one error type.
    SpreadsheetFile file = [&] {
        try {
            return SpreadsheetFile::open(m_xlsPath);
        } catch (const SpreadsheetError &e) {
            throw SqlError(QString::fromStdString(e.what()));
        }
    }();
    m_xls.openMemory();
    // Each sheet becomes a table named as Jet names it: the sheet name followed by "$".
    for (const QString &sheetName : file.sheetNames()) {
        const SheetData sheet = file.sheet(sheetName);
        QStringList cols;
        QStringList seen;
        for (int i = 0; i < sheet.columns.size(); ++i) {
            // A repeated title would make two equal columns: it gets its position's name.
            QString c = QString(sheet.columns[i]).replace(u']', u')');
            if (seen.contains(c, Qt::CaseInsensitive))
                c = QStringLiteral("F%1").arg(i + 1);
            seen << c;
            cols << u'[' + c + u']';
        }
        // A sheet with no titles still gets one column, because CREATE TABLE needs at least one.
        if (cols.isEmpty())
            cols << QStringLiteral("[F1]");
        // For example, sheet "Goods" becomes table [Goods$].
        const QString table = u'[' + sheet.name + u'$' + u']';
        m_xls.executeNative(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, cols.join(u',')));
        if (sheet.rows.isEmpty())
            continue;
        // Each sheet's rows are inserted inside one transaction and committed together.
        m_xls.begin();
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        const QString insert = QStringLiteral("insert into %1 values (%2)").arg(table, marks.join(u','));
        for (const auto &row : sheet.rows) {
            QVariantList values;
            // Short rows are padded with nulls and longer ones are cut to the column count: with 3
            // columns, a row of 2 values gets a null third.
            for (int i = 0; i < cols.size(); ++i)
                values << (i < row.size() ? row[i] : QVariant());
            m_xls.execute(insert, values);
        }
        m_xls.commit();
    }
    return m_xls;
}

// ---- query functions ---------------------------------------------------

static TF_DataModule &dm()
{
    if (!F_DataModule)
        throw SqlError(QStringLiteral("数据模块没有创建"));
    return *F_DataModule;
}

void setQuerySql(Query &q, const QString &sql)
{
    q.close();
    // Parameters are cleared so one caller's values are never bound to another caller's statement;
    // callers set new ones after this.
    q.setParams({});
    q.setSql(sql);
}

void openQuery(Query &q, const QString &sql)
{
    setQuerySql(q, sql);
    q.open();
}

Recordset &openSelect(const QString &sql)
{
    return openSelect(sql, {});
}

Recordset &openSelect(const QString &sql, const QVariantList &params)
{
    Query &q = dm().QuerySelect;
    setQuerySql(q, sql);
    q.setParams(params);
    q.open();
    return q.rs();
}

static QString firstValue(Query &q, const QString &sql, const QVariantList &params)
{
    setQuerySql(q, sql);
    q.setParams(params);
    // Closer closes the query on every exit, exceptions included, so the scratch query holds no
    // rows once the value is read.
    struct Closer {
        Query &q;
        ~Closer() { q.close(); }
    } closer{q};
    q.open();
    Recordset &rs = q.rs();
    // No rows or no columns yields an empty string.
    if (rs.isEmpty() || rs.fieldCount() == 0)
        return {};
    rs.first();
    // The first column of the first row, turned into text according to its field type.
    return Recordset::valueText(rs.value(0), rs.field(0).type);
}

QString getSqlValue(const QString &sql)
{
    return firstValue(dm().QueryTmp, sql, {});
}

QString getSqlValue(const QString &sql, const QVariantList &params)
{
    return firstValue(dm().QueryTmp, sql, params);
}

QString getZtSqlValue(const QString &sql)
{
    return firstValue(dm().QueryTmpZT, sql, {});
}

QString getZtSqlValue(const QString &sql, const QVariantList &params)
{
    return firstValue(dm().QueryTmpZT, sql, params);
}

int execSql(const QString &sql)
{
    return execSql(sql, {});
}

int execSql(const QString &sql, const QVariantList &params)
{
    // This shares QueryTmp with getSqlValue and dropTableIfExists; any rows it had open are
    // closed.
    Query &q = dm().QueryTmp;
    setQuerySql(q, sql);
    q.setParams(params);
    return q.execute();
}

void dropTableIfExists(const QString &table)
{
    // Asked of the catalogue rather than tried: a failed statement would end a server's
    // transaction with it.
    Query &q = dm().QueryTmp;
    // Closed before the catalogue is asked, so no result of the scratch query is still open on the
    // connection.
    q.close();
    if (!q.connection().hasTable(table))
        return;
    setQuerySql(q, QStringLiteral("drop table ") + table);
    q.execute();
    q.close();
}

void openDbConn(const QString &fileName)
{
    dm().openBooks(fileName);
}

void openZtConn()
{
    dm().openRegistry();
}

void closeZtConn()
{
    dm().closeRegistry();
}

void openXlsConn(const QString &path)
{
    dm().openXls(path);
}

void closeXlsConn()
{
    dm().closeXls();
}

} // namespace jxc
