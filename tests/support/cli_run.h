#pragma once

#include "db/app_settings.h"

#include <QProcess>
#include <QSettings>
#include <QStringList>
#include <functional>

namespace jxc::test {

struct CliResult {
    int code = -1;
    QString out;
    QString err;
};

// More for one run: variables of its environment ("NAME=value") and what the child does
// before jxc-cli starts in it (limits).
struct CliExtra {
    QStringList env;
    std::function<void()> inChild;
};

// Readies `p` to run jxc-cli with the given password (and program folder, when not
// empty); `p.start(args)` then runs it. A null password leaves $JXC_DB_PASSWORD unset:
// jxc.ini decides.
inline void prepareCli(QProcess &p, const QString &password, const QString &home = {}, const CliExtra &extra = {})
{
    if (extra.inChild)
        p.setChildProcessModifier(extra.inChild);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &pair : extra.env)
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    if (!home.isEmpty())
        env.insert(QStringLiteral("JXC_HOME"), home);
    if (password.isNull())
        env.remove(QStringLiteral("JXC_DB_PASSWORD"));
    else
        env.insert(QStringLiteral("JXC_DB_PASSWORD"), password);
    p.setProcessEnvironment(env);
    p.setProgram(QStringLiteral(JXC_CLI_PATH));
}

// Runs jxc-cli as prepareCli readies it and waits for it to end. A run that did not end by
// itself (killed) gives code -1.
inline CliResult runCli(const QStringList &args, const QString &password, const QString &home = {},
                        const CliExtra &extra = {})
{
    QProcess p;
    prepareCli(p, password, home, extra);
    p.setArguments(args);
    p.start();
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Points the program folder `home` at the server of `s` ([database] of its jxc.ini); the
// password stays in $JXC_DB_PASSWORD, which runCli sets. Nothing for settings of files.
inline void writeEngineIni(const QString &home, const AppSettings &s)
{
    if (!s.onServer)
        return;
    QSettings ini(home + QStringLiteral("/jxc.ini"), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("database"));
    ini.setValue(QStringLiteral("engine"), QStringLiteral("postgresql"));
    ini.setValue(QStringLiteral("host"), s.server.host);
    ini.setValue(QStringLiteral("port"), s.server.port);
    ini.setValue(QStringLiteral("user"), s.server.user);
    ini.setValue(QStringLiteral("sslmode"), s.server.sslmode);
    ini.setValue(QStringLiteral("prefix"), s.server.prefix);
    ini.endGroup();
    ini.sync();
}

// Runs jxc-cli on the books of `s`: its program folder, pointed at its engine.
inline CliResult runCliOn(const AppSettings &s, const QStringList &args, const CliExtra &extra = {})
{
    writeEngineIni(s.programFolder, s);
    return runCli(args, s.databasePassword, s.programFolder, extra);
}

} // namespace jxc::test
