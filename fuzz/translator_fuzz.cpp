// Any text as a Jet statement: translated and run on an empty in-memory account set.
// An error is the expected answer to most inputs; a crash, a hang or a sanitizer report
// is a fault.
#include "db/database.h"
#include "db/schema.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

jxc::Database &books()
{
    static jxc::Database *db = [] {
        auto *d = new jxc::Database;
        d->openMemory();
        for (const jxc::schema::TableSpec &t : jxc::schema::tableSpecs())
            d->execute(jxc::schema::createTableSql(t, QString()));
        return d;
    }();
    return *db;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    jxc::Database &db = books();
    const QString statement = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // Whatever the statement does is taken back: every input meets the same tables.
    db.begin();
    try {
        db.query(statement);
    } catch (const jxc::SqlError &) {
    }
    db.rollback();
    return 0;
}
