#pragma once

#include "admin/backup_restore.h"
#include "admin/schema_upgrade.h"
#include "db/app_settings.h"
#include "db/database.h"
#include "db/set_identity.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace jxc::admin {

// Where account sets live: files of the data folder (FileSetStore) or databases of a
// PostgreSQL server (ServerSetStore). Administration, the command line and the upgrade ask
// the store, never the engine. A set is named by its file name ("jxc.mdb", "codeinfo.dll",
// "jxc_100002.mdb"); on a server that is the database ServerSettings::databaseName gives.
class SetStore
{
public:
    virtual ~SetStore() = default;

    // The store the settings name.
    static std::unique_ptr<SetStore> of(const AppSettings &settings);
    // The store of the set `db` holds open (its folder, or its server), with the books' key.
    static std::unique_ptr<SetStore> holding(const Database &db, const QString &key);

    const AppSettings &settings() const { return m_settings; }

    // Where the set is, for messages: the file, or the server's database.
    virtual QString place(const QString &fileName) const = 0;
    virtual bool exists(const QString &fileName) const = 0;
    // The sets stored, by place (the engine's own -wal/-shm files are no sets).
    virtual QStringList list() const = 0;
    // Makes the place ready for new sets (the data folder); why it could not, empty when done.
    virtual QString prepare() const = 0;
    // Opens the set (Existing refuses a missing one, Create an existing one).
    virtual void open(Database &db, const QString &fileName, Database::OpenMode mode = Database::OpenMode::Existing) const = 0;
    // Makes the set and opens it on `db` after `build` (the schema routines) has run on it.
    // Built under a temporary name and renamed into place: an interrupted or failed creation
    // leaves no half-made set under the real name. Refuses an existing set (Cause::Exists).
    virtual void create(Database &db, const QString &fileName, const std::function<void()> &build) const = 0;
    virtual void rename(const QString &from, const QString &to) const = 0;
    // Removes the set. On a server refused (SqlError) while another workstation has it open.
    virtual void drop(const QString &fileName) const = 0;
    // Whether `db` holds that set open.
    virtual bool holds(const Database &db, const QString &fileName) const = 0;
    // The set `db` holds (its file, or its database), to open it again after closing it for a
    // while with reopen; empty when it holds none.
    virtual QString held(const Database &db) const = 0;
    virtual void reopen(Database &db, const QString &held) const = 0;

    // Verified backups (backup_restore.h): of a set that is not open, of the one `db` holds.
    virtual CopyOutcome backup(const QString &fileName, const QString &target, const CopyProgress &progress = {}) const = 0;
    virtual CopyOutcome backupOpen(Database &db, const QString &target, const CopyProgress &progress = {}) const = 0;
    // Why the backup file is no account set this store could restore; empty when it is one.
    virtual QString verify(const QString &backupFile) const = 0;
    // Puts the backup in place of the set, checked first; the replaced set is kept under a
    // dated name (CopyOutcome::kept). `open`, when it holds the set, is closed for the swap
    // and opened again.
    virtual CopyOutcome restore(const QString &fileName, const QString &source, Database *open,
                                const CopyProgress &progress = {},
                                const QDateTime &stamp = QDateTime::currentDateTime()) const = 0;
    // The same for the set `open` holds.
    virtual CopyOutcome restoreOpen(Database &open, const QString &source, const CopyProgress &progress = {},
                                    const QDateTime &stamp = QDateTime::currentDateTime()) const = 0;
    // What a restore calls the replaced set it keeps.
    virtual QString keptName() const = 0;

    // Brings the set `db` holds to the newest schema version (upgradeOpenSet).
    UpgradeOutcome upgrade(Database &db, const QString &fileName, schema::SetKind kind, const QString &backupFolder,
                           const UpgradeProgress &progress = {}) const;
    // Where the backups made before an upgrade go: the program folder (above the data folder).
    QString upgradeBackupFolder() const;

protected:
    explicit SetStore(AppSettings settings);
    AppSettings m_settings;
};

// The set's identity (db/set_identity.h) is asked of the admin layer too.
using jxc::ensureSetIdentity;
using jxc::setIdentity;
// What the set is, for the question before another set replaces this one: company, last
// document date, identity.
QString describeSet(Database &db);

class FileSetStore : public SetStore
{
public:
    explicit FileSetStore(AppSettings settings);
    QString place(const QString &fileName) const override;
    bool exists(const QString &fileName) const override;
    QStringList list() const override;
    QString prepare() const override;
    void open(Database &db, const QString &fileName, Database::OpenMode mode) const override;
    void create(Database &db, const QString &fileName, const std::function<void()> &build) const override;
    void rename(const QString &from, const QString &to) const override;
    void drop(const QString &fileName) const override;
    bool holds(const Database &db, const QString &fileName) const override;
    QString held(const Database &db) const override;
    void reopen(Database &db, const QString &held) const override;
    CopyOutcome backup(const QString &fileName, const QString &target, const CopyProgress &progress) const override;
    CopyOutcome backupOpen(Database &db, const QString &target, const CopyProgress &progress) const override;
    QString verify(const QString &backupFile) const override;
    CopyOutcome restore(const QString &fileName, const QString &source, Database *open, const CopyProgress &progress,
                        const QDateTime &stamp) const override;
    CopyOutcome restoreOpen(Database &open, const QString &source, const CopyProgress &progress,
                            const QDateTime &stamp) const override;
    QString keptName() const override;
};

class ServerSetStore : public SetStore
{
public:
    explicit ServerSetStore(AppSettings settings);
    QString place(const QString &fileName) const override;
    bool exists(const QString &fileName) const override;
    QStringList list() const override;
    QString prepare() const override;
    void open(Database &db, const QString &fileName, Database::OpenMode mode) const override;
    void create(Database &db, const QString &fileName, const std::function<void()> &build) const override;
    void rename(const QString &from, const QString &to) const override;
    void drop(const QString &fileName) const override;
    bool holds(const Database &db, const QString &fileName) const override;
    QString held(const Database &db) const override;
    void reopen(Database &db, const QString &held) const override;
    CopyOutcome backup(const QString &fileName, const QString &target, const CopyProgress &progress) const override;
    CopyOutcome backupOpen(Database &db, const QString &target, const CopyProgress &progress) const override;
    QString verify(const QString &backupFile) const override;
    CopyOutcome restore(const QString &fileName, const QString &source, Database *open, const CopyProgress &progress,
                        const QDateTime &stamp) const override;
    CopyOutcome restoreOpen(Database &open, const QString &source, const CopyProgress &progress,
                            const QDateTime &stamp) const override;
    QString keptName() const override;

private:
    QString databaseOf(const QString &fileName) const;
};

} // namespace jxc::admin
