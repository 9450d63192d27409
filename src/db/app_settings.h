#pragma once

#include <QString>

namespace jxc {

// A PostgreSQL server holding the account sets, each set one database on it.
struct ServerSettings {
    QString host;             // host name, or the folder of a local socket
    int port = 5432;
    QString user;
    QString password;         // [database] password of jxc.ini or $JXC_DB_PASSWORD
    QString sslmode = QStringLiteral("prefer"); // TLS whenever the server offers it
    QString prefix = QStringLiteral("jxc_");    // databases of this installation start so

    // The database holding the set stored locally as `fileName` ("jxc.mdb" -> "jxc_jxc").
    QString databaseName(const QString &fileName) const;
};

// Where the program keeps its files and how it opens the books.
struct AppSettings {
    QString programFolder;    // data/, report/, skinfiles/, picture/ and jxc.ini live here
    QString databasePassword;
    QString dataFolderOverride; // a data folder given on the command line
    // [database] engine = sqlcipher (files in the data folder) | postgresql (a server)
    bool onServer = false;
    ServerSettings server;

    QString dataFolder() const
    {
        return dataFolderOverride.isEmpty() ? programFolder + QStringLiteral("/data") : dataFolderOverride;
    }

    // Program folder: $JXC_HOME, else the user's data folder of an installed program, else the
    // folder of the executable. Password: $JXC_DB_PASSWORD, else [database] password of the
    // program folder's jxc.ini (install::settingsFile). Throws SqlError when unset.
    static AppSettings load();
    static QString defaultProgramFolder();
    static QString passwordFor(const QString &programFolder);
    // A new installation's own database key. When neither $JXC_DB_PASSWORD nor [database]
    // password of jxc.ini names a key, the books are files and `dataFolder` holds no set
    // yet, writes a random key to jxc.ini, which only its owner may read (books made with
    // another key are never given a new one). Returns whether it wrote one; throws SqlError
    // when jxc.ini cannot be written.
    static bool provideKey(const QString &programFolder, const QString &dataFolder);
    // [database] engine, host, port, user, sslmode and prefix of jxc.ini; throws SqlError
    // for an engine it does not know.
    void loadEngine();
};

} // namespace jxc
