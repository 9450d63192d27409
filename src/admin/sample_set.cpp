#include "admin/sample_set.h"

#include "admin/set_store.h"
#include "db/datamodule.h"
#include "db/pg_connection.h"
#include "db/schema.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace jxc::admin {

namespace {

const char *const kRegistry = "codeinfo.dll";

// Where the sample books are built: a set of no code ("-" is in no set's file name, and
// becomes "_" in a database name no set has).
QString buildingName(const QString &fileName)
{
    return QFileInfo(fileName).completeBaseName() + QStringLiteral("_demo-build.mdb");
}

// Whether a program holds the file open (the engine keeps a lock on a set it has open).
bool heldOpen(const QString &path)
{
    for (const QString &file : {path, path + QStringLiteral("-shm")}) {
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        const bool held = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
        ::close(fd);
        if (held)
            return true;
    }
    return false;
}

int documentsIn(Database &db)
{
    int n = 0;
    for (const char *table : {"jxc_jhd", "jxc_thd", "jxc_lsxsd", "jxc_xsthd", "jxc_scrkd", "jxc_bmlyd", "jxc_kcpd"})
        n += db.query(QStringLiteral("select count(*) from ") + QLatin1String(table)).cell(0, 0).toInt();
    return n;
}

// Puts the complete set `built` in place of `fileName`: on files in one rename over it; on
// a server the old set is dropped (refused while a workstation has it open) and the new one
// renamed, a step the next run finishes should it be interrupted in between.
void swapIn(const SetStore &store, const QString &built, const QString &fileName)
{
    if (!store.settings().onServer) {
        // the set was closed last by us: no journal of it is left to mix with the new file
        for (const char *suffix : {"-wal", "-shm"})
            QFile::remove(store.place(fileName) + QLatin1String(suffix));
        std::error_code ec;
        std::filesystem::rename(QFile::encodeName(store.place(built)).toStdString(),
                                QFile::encodeName(store.place(fileName)).toStdString(), ec);
        if (ec)
            throw SqlError::storage(SqlError::Cause::ReadOnly, QStringLiteral("不能把示例帐套改名为 %1: %2")
                                                                   .arg(store.place(fileName), QString::fromStdString(ec.message())));
        return;
    }
    store.drop(fileName);
    store.rename(built, fileName);
}

} // namespace

SampleSetOutcome makeSampleSet(const SetStore &store, TF_DataModule &dm, const QString &fileName,
                               const SampleBooksOptions &options, const std::function<void(const QString &)> &progress)
{
    SampleSetOutcome out;
    const QString built = buildingName(fileName);
    const QString place = store.place(fileName);
    bool had = false;
    try {
        if (const QString why = store.prepare(); !why.isEmpty())
            throw SqlError::storage(SqlError::Cause::NoAccess, why);
        if (store.exists(built)) {
            // Complete sample books an interrupted run never put in place.
            if (!store.exists(fileName)) {
                store.rename(built, fileName);
                out.notes = QStringLiteral("上次中断的示例帐套已经建成, 已放到 %1").arg(place);
            } else {
                store.drop(built);
            }
        }
        had = store.exists(fileName);
        if (had) {
            const bool open = store.settings().onServer
                ? PgConnection::sessions(store.settings().server, store.settings().server.databaseName(fileName)) > 0
                : heldOpen(place);
            if (open)
                throw SqlError::storage(SqlError::Cause::Locked,
                                        QStringLiteral("帐套 %1 正被另一个程序使用, 不能换成示例帐套").arg(place));
            Database set;
            store.open(set, fileName);
            if (documentsIn(set) > 0)
                throw SqlError(QStringLiteral("帐套中已有单据, 不能再建立示例数据"));
        }
        if (!out.notes.isEmpty() && had && progress)
            progress(out.notes);
        store.create(dm.ADOConn, built, [&] {
            schema::initAccountSet();
            out.report = makeSampleBooks(options, progress);
        });
        dm.ADOConn.close();
        swapIn(store, built, fileName);
        if (!store.exists(QLatin1String(kRegistry)))
            store.create(dm.ADOConnZT, QLatin1String(kRegistry), [&] { schema::createRegistry(dm.ADOConnZT); });
        dm.ADOConnZT.close();
    } catch (const SqlError &e) {
        dm.ADOConn.close();
        dm.ADOConnZT.close();
        out.cause = e.cause();
        const QString left = store.exists(built) ? QStringLiteral("示例帐套已经建成, 还没有放到 %1; 再运行一次即可完成").arg(place)
            : had ? QStringLiteral("帐套 %1 保持原样").arg(place)
                  : QStringLiteral("没有建立帐套 %1").arg(place);
        out.error = e.fullText() + QStringLiteral("\n") + left;
    }
    return out;
}

} // namespace jxc::admin
