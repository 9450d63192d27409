#pragma once

#include "db/sql_error.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <functional>

#include "db/sql_error.h"

namespace jxc {

class Database;
struct AppSettings;
struct ServerSettings;

namespace admin {

// Pages copied so far out of all; called often enough to move a progress bar.
using CopyProgress = std::function<void(qint64 done, qint64 total)>;

// What a backup or restore did: the file written (and for a restore the replaced file,
// kept beside it), or why nothing was changed.
struct CopyOutcome {
    QString target;
    QString kept;
    QString error;
    // What kind of failure it was (a missing file, a full disk, a set in use, ...), for the
    // command line's exit code.
    SqlError::Cause cause = SqlError::Cause::Statement;
    // A restore refused because the backup is of another set (its description), until the
    // user agrees (OtherSetConfirm).
    QString otherSet;
    bool ok() const { return error.isEmpty(); }
};

// Asked before a backup of another set (another identity) replaces a set: the description of
// what the backup is and of the set it would replace; true lets the restore go on. Without
// one such a restore is refused.
using OtherSetConfirm = std::function<bool(const QString &backup, const QString &replaced)>;
// The confirmation the next restores of this program ask (the window's question, the
// command line's --other-set); empty: refuse.
void setOtherSetConfirm(OtherSetConfirm confirm);
// Asks `confirm` in the restores made while it lives.
class OtherSetQuestion
{
public:
    explicit OtherSetQuestion(OtherSetConfirm confirm) { setOtherSetConfirm(std::move(confirm)); }
    ~OtherSetQuestion() { setOtherSetConfirm({}); }
    OtherSetQuestion(const OtherSetQuestion &) = delete;
    OtherSetQuestion &operator=(const OtherSetQuestion &) = delete;
};
// The question the windows ask before another set's backup replaces a set.
QString otherSetQuestion(const QString &backup, const QString &replaced);

// Why the file is no account set of these books: it does not open with the key, fails
// the integrity check or lacks tables of the schema. Empty when it is one. Opens the file.
// A backup of a set on a server (a pg_dump archive) is read with pg_restore instead: it
// must list every table of the schema.
QString checkAccountSet(const QString &path, const QString &key);

// The same for a file the user chose, which is only read: a copy of it is checked.
QString checkChosenFile(const QString &path, const QString &key);

// Rows of each table of the schema (the tables an account set must hold); -1 for a table
// the set lacks.
QMap<QString, qint64> tableCounts(Database &db);

// The open set of a file copied and verified as backupBooks says (the file store's backup).
CopyOutcome backupOpenFile(Database &books, const QString &target, const QString &key, const CopyProgress &progress = {});

// Copies the open books with SQLite's online backup (a consistent image while the program
// runs) to `target`, then verifies the copy: it opens with the key, passes the integrity
// check and holds as many rows in every table as the books. A file of that name is replaced
// only by a verified copy; a failed copy leaves nothing behind. Books on a server are
// dumped instead (dumpServerSet).
CopyOutcome backupBooks(Database &books, const QString &target, const QString &key, const CopyProgress &progress = {});

// The set `database` of a server written to `target` by pg_dump (custom format), from one
// snapshot whose row counts are taken too. The archive is verified by restoring it into a
// scratch database of the same server, whose rows must match the counts in every table;
// the scratch is dropped. The connection reaches the tools in their environment (password
// in PGPASSWORD), never on their command line.
CopyOutcome dumpServerSet(const ServerSettings &server, const QString &database, const QString &target,
                          const CopyProgress &progress = {});

// The archive `source` (dumpServerSet) put in place of the set `database` of the server:
// restored into a new database first and checked there (every table of the schema), then
// swapped in by renaming. The replaced set stays on the server under a dated name
// (CopyOutcome::kept). Refused, with nothing changed, while another workstation has the set
// open. `open`, when given, is closed for the swap and opened again.
CopyOutcome restoreServerSet(const QString &source, const ServerSettings &server, const QString &database, Database *open,
                             const CopyProgress &progress = {}, const QDateTime &stamp = QDateTime::currentDateTime());

// The set stored as `fileName` where the settings keep the sets (a file of the data folder
// or a database on the server) backed up / restored as above.
CopyOutcome backupSetOf(const AppSettings &s, const QString &fileName, const QString &target,
                        const CopyProgress &progress = {});
CopyOutcome restoreSetOf(const AppSettings &s, const QString &fileName, const QString &source, Database *open,
                         const CopyProgress &progress = {}, const QDateTime &stamp = QDateTime::currentDateTime());

// The same for a set that is not open (the account-set window backs up any registered set).
CopyOutcome backupSetFile(const QString &source, const QString &target, const QString &key,
                          const CopyProgress &progress = {});

// Puts the account set in `source` in place of the file `target`. The source must be an
// account set (checkAccountSet) or nothing changes. The replaced file is kept beside the
// target under a dated name. `open`, when given, is the connection that holds `target`
// open: it is closed for the swap and opened again (on the replaced file should the new one
// not open). The source file itself is only read. (Sets on a server: restoreServerSet.)
CopyOutcome restoreSet(const QString &source, const QString &target, const QString &key, Database *open,
                       const CopyProgress &progress = {}, const QDateTime &stamp = QDateTime::currentDateTime());

// Why a backup may not be written to `target` whatever the user asks: it is a file of the
// installation (a set, the registry, a kept copy or an engine file beside one in the data
// folder, or jxc.ini). Empty when it may.
QString installationFileRefusal(const AppSettings &s, const QString &target);

// The file name of a backup made at that time: set name + "yy_MM_dd_hh_mm_ss" + ".DAT".
QString backupFileName(const QString &ztName, const QDateTime &stamp);

// The open books (F_DataModule) backed up into a folder under backupFileName of the
// session's set name, verified as backupBooks does.
CopyOutcome backupOpenBooksTo(QString folder, const QDateTime &stamp = QDateTime::currentDateTime(),
                              const CopyProgress &progress = {});

// The set in use replaced by the account set in `source` (its store's restore) and opened again;
// the data module's queries on it are closed first.
CopyOutcome restoreOpenBooks(const QString &source, const CopyProgress &progress = {});

// The stored backup settings (jxc_backup, one row).
struct BackupSettings {
    QString path;
    bool autoOn = false;
    int hours = 1;
    bool onExit = false;
};
BackupSettings loadBackupSettings();
// Replaces the row as a whole; the folder is stored whole, however long.
void saveBackupSettings(const BackupSettings &s);

// The name under which a restore keeps the replaced file: "jxc.mdb" -> "jxc.mdb.20261213_164700.bak";
// on a server the replaced database: "jxc_jxc" -> "jxc_jxc_20261213_164700".
QString keptFileName(const QString &target, const QDateTime &stamp);
QString keptDatabaseName(const QString &database, const QDateTime &stamp);

} // namespace admin
} // namespace jxc
