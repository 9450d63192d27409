#pragma once

#include "support/books_fixture.h"
#include "support/cli_run.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace jxc::test {

// The administration commands of jxc-cli on the engine of the test run (JXC_TEST_ENGINE):
// files of the data folder, or databases on the server that the program folder's jxc.ini
// names.
class CliSets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_settings.programFolder = m_home.path();
        m_settings.databasePassword = QStringLiteral("cli-test-key");
        useTestEngine(m_settings, uniquePrefix());
        writeEngineIni(m_home.path(), m_settings);
    }
    void TearDown() override { dropBooks(m_settings); }
    CliResult run(const QStringList &args) { return runCli(args, m_settings.databasePassword, m_home.path()); }
    // The sets there are: files of the data folder, or the databases of this prefix.
    QStringList sets() const { return storedSets(m_settings); }
    QString backups()
    {
        const QString d = m_home.path() + QStringLiteral("/backups");
        QDir().mkpath(d);
        return d;
    }
    QTemporaryDir m_home;
    AppSettings m_settings;
};

} // namespace jxc::test
