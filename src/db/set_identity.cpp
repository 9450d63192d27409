/*
 * Reads and makes a set's identity, a UUID kept in the v_time field of the jxc_version row whose
 * v_version is 0.
 */
#include "db/set_identity.h"

#include "db/database.h"
#include "db/schema_versions.h"

#include <QUuid>

namespace jxc {

QString setIdentity(Database &db)
{
    if (!db.hasTable(QLatin1String(schema::kVersionTable)))
        return {};
    // order by id makes the earliest identity row win if several exist.
    const Recordset rs = db.query(QStringLiteral("select v_time from jxc_version where v_version=0 order by id"));
    return rs.recordCount() > 0 ? rs.cell(0, 0).toString() : QString();
}

QString ensureSetIdentity(Database &db)
{
    if (!db.hasTable(QStringLiteral("jxc_company")))
        return {}; // the registry is no set of books
    QString id = setIdentity(db);
    // No identity is made while the version table is missing.
    if (!id.isEmpty() || !db.hasTable(QLatin1String(schema::kVersionTable)))
        return id;
    // Id128 gives 32 hex digits without braces or dashes.
    id = QUuid::createUuid().toString(QUuid::Id128);
    db.execute(QStringLiteral("insert into jxc_version (v_version,v_time) values (0,?)"), {id});
    return id;
}

} // namespace jxc
