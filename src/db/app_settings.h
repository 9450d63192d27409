#pragma once

#include <QString>

namespace jxc {

// Where the program keeps its files and how it opens the books.
struct AppSettings {
    QString programFolder;    // data/, report/, skinfiles/, picture/ and jxc.ini live here
    QString databasePassword;
    QString dataFolderOverride; // a data folder given on the command line

    QString dataFolder() const
    {
        return dataFolderOverride.isEmpty() ? programFolder + QStringLiteral("/data") : dataFolderOverride;
    }

    // Program folder: $JXC_HOME, else the folder of the executable. Password: $JXC_DB_PASSWORD,
    // else [database] password of jxc.ini in the program folder. Throws SqlError when unset.
    static AppSettings load();
    static QString defaultProgramFolder();
    static QString passwordFor(const QString &programFolder);
};

} // namespace jxc
