#pragma once

#include <QProcess>
#include <QStringList>

namespace jxc::test {

struct CliResult {
    int code = -1;
    QString out;
    QString err;
};

// Runs jxc-cli with the given password (and program folder, when not empty) and waits
// for it to end.
inline CliResult runCli(const QStringList &args, const QString &password, const QString &home = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!home.isEmpty())
        env.insert(QStringLiteral("JXC_HOME"), home);
    env.insert(QStringLiteral("JXC_DB_PASSWORD"), password);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(JXC_CLI_PATH), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace jxc::test
