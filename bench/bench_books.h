#pragma once

#include "db/app_settings.h"
#include "db/datamodule.h"
#include "db/schema.h"
#include "db/sql_error.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

// A new account set in a temporary folder, opened on the global data module; each
// benchmark derives its own state from it.
struct BenchBooks {
    QTemporaryDir dir;
    std::unique_ptr<jxc::TF_DataModule> dm;

    jxc::Database &books() { return dm->ADOConn; }

    // The schema of a new account set; withRegistry also creates the registry of sets.
    void create(bool withRegistry = false)
    {
        if (!dir.isValid())
            throw jxc::SqlError(QStringLiteral("no temporary folder"));
        jxc::AppSettings s;
        s.programFolder = dir.path();
        s.databasePassword = QStringLiteral("bench");
        QDir().mkpath(s.dataFolder());
        dm = std::make_unique<jxc::TF_DataModule>(s, false);
        dm->ADOConn.open(s.dataFolder() + QStringLiteral("/jxc.mdb"), s.databasePassword,
                         jxc::Database::OpenMode::Create);
        jxc::schema::initAccountSet();
        if (withRegistry) {
            dm->ADOConnZT.open(s.dataFolder() + QStringLiteral("/codeinfo.dll"), s.databasePassword,
                               jxc::Database::OpenMode::Create);
            jxc::schema::createRegistry(dm->ADOConnZT);
        }
    }
};
