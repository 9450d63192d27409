#pragma once

#include "db/app_settings.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/shared_queries.h"

#include <QHash>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

namespace jxc {

// A query of the data module: a statement on one connection and, while open, its rows.
// Windows bind grids to it; the query functions set and open it.
class Query
{
public:
    Query(QString name, std::function<Database &()> connection, QString stored = {});

    const QString &name() const { return m_name; }
    const QString &sql() const { return m_sql; }
    void setSql(const QString &sql) { close(); m_sql = sql; }
    void setParams(const QVariantList &params) { m_params = params; }

    void open();
    void close();
    bool isActive() const { return m_rs.has_value(); }
    int execute(); // runs the statement without a result set

    Recordset &rs();            // the open rows; throws when closed
    Recordset *operator->() { return &rs(); }
    Database &connection() const { return m_connection(); }

private:
    QString m_name;
    std::function<Database &()> m_connection;
    QString m_sql;
    QVariantList m_params;
    std::optional<Recordset> m_rs;
};

// Owns the three connections, the scratch queries and the named shared queries.
class TF_DataModule
{
public:
    // Opens the default account set data/jxc.mdb unless told not to (tools that create it).
    explicit TF_DataModule(AppSettings settings, bool openDefault = true);
    ~TF_DataModule();

    const AppSettings &settings() const { return m_settings; }

    Database ADOConn;   // the open account set
    Database ADOConnZT; // the registry of account sets (data/codeinfo.dll)
    QString xlsPath() const { return m_xlsPath; }

    Query QueryTmp;
    Query QueryTmp2;
    Query QuerySelect;
    Query QueryTmpZT;

    // Named shared query (Q_Goods, QueryXtzt, ...); throws for an unknown name.
    Query &query(const QString &name);
    QStringList queryNames() const;

    Database &xlsConnection(); // connects the chosen spreadsheet on first use
    void openXls(const QString &path);
    void closeXls();
    bool xlsConnected() const { return m_xls.isOpen(); }

    // Opens (or with Create makes) the set kept as `fileName`: a file of the data folder, or
    // its database on the server when the settings name one.
    void openSet(Database &db, const QString &fileName, Database::OpenMode mode = Database::OpenMode::Existing) const;
    void openBooks(const QString &fileName);
    void openRegistry();
    void closeRegistry();
    void closeAllQueries(Conn conn);

private:
    AppSettings m_settings;
    Database m_xls;
    QString m_xlsPath;
    std::vector<std::unique_ptr<Query>> m_shared;
    QHash<QString, Query *> m_byName;
    std::vector<Query *> m_scratch;
    std::vector<std::pair<Conn, Query *>> m_all;
};

// The running program's data module (set by the TF_DataModule constructor).
extern TF_DataModule *F_DataModule;

// ---- query functions on F_DataModule
void setQuerySql(Query &q, const QString &sql);
void openQuery(Query &q, const QString &sql);
Recordset &openSelect(const QString &sql);
Recordset &openSelect(const QString &sql, const QVariantList &params);
QString getSqlValue(const QString &sql);
QString getSqlValue(const QString &sql, const QVariantList &params);
QString getZtSqlValue(const QString &sql);
QString getZtSqlValue(const QString &sql, const QVariantList &params);
int execSql(const QString &sql);
int execSql(const QString &sql, const QVariantList &params);
void dropTableIfExists(const QString &table);
void openDbConn(const QString &fileName);
void openZtConn();
void closeZtConn();
void openXlsConn(const QString &path);
void closeXlsConn();

} // namespace jxc
