#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <functional>

namespace jxc {

class Database;

namespace admin {

// Pages copied so far out of all; called often enough to move a progress bar.
using CopyProgress = std::function<void(qint64 done, qint64 total)>;

// What a backup or restore did: the file written (and for a restore the replaced file,
// kept beside it), or why nothing was changed.
struct CopyOutcome {
    QString target;
    QString kept;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Why the file is no account set of these books: it does not open with the key, fails
// the integrity check or lacks tables of the schema. Empty when it is one. Opens the file.
QString checkAccountSet(const QString &path, const QString &key);

// The same for a file the user chose, which is only read: a copy of it is checked.
QString checkChosenFile(const QString &path, const QString &key);

// Rows of each table of the schema (the tables an account set must hold).
QMap<QString, qint64> tableCounts(Database &db);

// Copies the open books with SQLite's online backup (a consistent image while the program
// runs) to `target`, then verifies the copy: it opens with the key, passes the integrity
// check and holds as many rows in every table as the books. A file of that name is replaced
// only by a verified copy; a failed copy leaves nothing behind.
CopyOutcome backupBooks(Database &books, const QString &target, const QString &key, const CopyProgress &progress = {});

// The same for a set that is not open (the account-set window backs up any registered set).
CopyOutcome backupSetFile(const QString &source, const QString &target, const QString &key,
                          const CopyProgress &progress = {});

// Puts the account set in `source` in place of the file `target`. The source must be an
// account set (checkAccountSet) or nothing changes. The replaced file is kept beside the
// target under a dated name. `open`, when given, is the connection that holds `target`
// open: it is closed for the swap and opened again (on the replaced file should the new one
// not open). The source file itself is only read.
CopyOutcome restoreSet(const QString &source, const QString &target, const QString &key, Database *open,
                       const CopyProgress &progress = {}, const QDateTime &stamp = QDateTime::currentDateTime());

// The file name of a backup made at that time: set name + "yy_MM_dd_hh_mm_ss" + ".DAT".
QString backupFileName(const QString &ztName, const QDateTime &stamp);

// The open books (F_DataModule) backed up into a folder under backupFileName of the
// session's set name, verified as backupBooks does.
CopyOutcome backupOpenBooksTo(QString folder, const QDateTime &stamp = QDateTime::currentDateTime(),
                              const CopyProgress &progress = {});

// The set in use replaced by the account set in `source` (restoreSet) and opened again;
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

// The name under which a restore keeps the replaced file: "jxc.mdb" -> "jxc.mdb.20261213_164700.bak".
QString keptFileName(const QString &target, const QDateTime &stamp);

} // namespace admin
} // namespace jxc
