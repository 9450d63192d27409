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

    QTemporaryDir m_dir;
    AppSettings m_settings;
    std::unique_ptr<TF_DataModule> m_dm;
};

// Makes data/jxc.mdb and data/codeinfo.dll under programFolder (as jxc-cli init does).
void createBooks(const AppSettings &s);

constexpr const char *kTestPassword = "test-books-key";

} // namespace jxc::test
