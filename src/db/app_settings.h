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
    // [database] engine, host, port, user, sslmode and prefix of jxc.ini; throws SqlError
    // for an engine it does not know.
    void loadEngine();
};

} // namespace jxc
