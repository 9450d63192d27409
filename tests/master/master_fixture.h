#pragma once

#include "support/admin_session.h"
#include "support/books_fixture.h"

#include "common/session_context.h"
#include "db/datamodule.h"

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace jxc::test {

// Fresh books, operator "admin", parameters as after a fresh login.
class MasterFixture : public BooksFixture
{
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        signInAsAdmin(false);
    }

    static QString value(const QString &sql, const QVariantList &params = {}) { return getSqlValue(sql, params); }
    static int count(const QString &table, const QString &where = QStringLiteral("1=1"), const QVariantList &params = {})
    {
        return getSqlValue(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where ") + where, params).toInt();
    }
};

} // namespace jxc::test
