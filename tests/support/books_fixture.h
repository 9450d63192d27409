#pragma once

#include "db/datamodule.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace jxc::test {

// A fresh default account set in a temporary program folder, with its data module.
class BooksFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // All rows of a Jet select as text: cells joined by "|", rows by "\n".
    static QString rowsText(const QString &sql);
    static QString rowsText(Database &db, const QString &sql); // on another set
    // The chosen fields of every row of `rs`, likewise.
    static QString fieldsText(const Recordset &rs, const QStringList &fields);
    // Adds a fresh default set named `fileName` beside the open one.
    void addSet(const QString &fileName);

    QTemporaryDir m_dir;
    AppSettings m_settings;
    std::unique_ptr<TF_DataModule> m_dm;
};

// Makes data/jxc.mdb and data/codeinfo.dll under programFolder (as jxc-cli init does), or
// their databases on the server when the settings name one.
void createBooks(const AppSettings &s);

// The logic suites run on the engine named by JXC_TEST_ENGINE: files (unset or
// "sqlcipher") or "postgresql" on the server of JXC_TEST_PGHOST / JXC_TEST_PGPORT /
// JXC_TEST_PGUSER (scripts/pg_cluster.sh starts one). On a server each fixture gets its own
// databases, named with `prefix`.
bool testOnServer();
void useTestEngine(AppSettings &s, const QString &prefix);
// A database-name prefix no other test process uses.
QString uniquePrefix();
// Drops every database of the fixture's prefix on the server (nothing for files).
void dropBooks(const AppSettings &s);

// A set of books by its file name ("jxc_100002.mdb"): where it is stored (its file's path
// in the data folder, or its database's name on the server when the settings name one).
QString setPlace(const AppSettings &s, const QString &fileName);
bool setExists(const AppSettings &s, const QString &fileName);
// A set at a place as above (a restore reports where it kept the replaced one).
bool placeExists(const AppSettings &s, const QString &place);
// The sets stored: the files of the data folder (not the engine's own -wal/-shm/-journal
// beside them), or the databases of the prefix without it.
QStringList storedSets(const AppSettings &s);
// Copies set `fromFile` of `from` to set `toFile` of `to` (both files or both on the server;
// nobody may have `fromFile` open on a server).
bool copySet(const AppSettings &from, const QString &fromFile, const AppSettings &to, const QString &toFile);

constexpr const char *kTestPassword = "test-books-key";

} // namespace jxc::test
