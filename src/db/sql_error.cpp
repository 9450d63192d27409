/*
 * Builds the database layer's error objects: the constructor composes what() from the message and,
 * when present, the statement as written and the statement sent to SQLite, while keeping all three
 * parts readable on their own. causeOf sorts a SQLite result code into a Cause, storage attaches a
 * cause to a bare message, and withStatements copies an error with statements filled in.
 */
#include "db/sql_error.h"

#include <sqlite3.h>

namespace jxc {

// Each non-empty statement goes on its own labelled line after the message, so an error with only
// a message has what() equal to that message.
static std::string compose(const QString &message, const QString &original, const QString &translated)
{
    QString s = message;
    if (!original.isEmpty())
        s += QStringLiteral("\n语句: ") + original;
    if (!translated.isEmpty())
        s += QStringLiteral("\nSQLite: ") + translated;
    return s.toStdString();
}

SqlError::SqlError(const QString &message, const QString &original, const QString &translated)
    : std::runtime_error(compose(message, original, translated))
    , m_message(message)
    , m_original(original)
    , m_translated(translated)
{
}

QString SqlError::fullText() const
{
    return QString::fromStdString(what());
}

SqlError SqlError::storage(Cause cause, const QString &message)
{
    SqlError e(message);
    e.m_cause = cause;
    return e;
}

// Unique and primary-key codes must be tested before the mask below, which would reduce them to
// plain SQLITE_CONSTRAINT and so to Statement, like every other constraint.
SqlError::Cause SqlError::causeOf(int sqliteCode)
{
    // A unique key taken: only the extended codes tell it from the other constraints.
    if (sqliteCode == SQLITE_CONSTRAINT_UNIQUE || sqliteCode == SQLITE_CONSTRAINT_PRIMARYKEY)
        return Cause::Duplicate;
    // Masking keeps the primary code of an extended one, so for example SQLITE_BUSY_SNAPSHOT gives
    // Locked.
    switch (sqliteCode & 0xff) {
    case SQLITE_NOTADB:
        return Cause::NotBooks;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return Cause::NoAccess;
    case SQLITE_CANTOPEN:
        return Cause::NoAccess;
    case SQLITE_READONLY:
        return Cause::ReadOnly;
    case SQLITE_FULL:
        return Cause::DiskFull;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Cause::Locked;
    case SQLITE_CORRUPT:
        return Cause::Damaged;
    default:
        return Cause::Statement;
    }
}

QString valueErrorText(SqlError::Cause cause)
{
    switch (cause) {
    case SqlError::Cause::DivisionByZero:
        return QStringLiteral("除数为零");
    case SqlError::Cause::Overflow:
        return QStringLiteral("数值超出范围, 列或运算容纳不下");
    case SqlError::Cause::TooLong:
        return QStringLiteral("文本超过列的长度");
    default:
        return {};
    }
}

// Statements the error already holds win over the ones given, so a second call keeps the first
// pair; the cause is carried over because the constructor resets it to Statement.
SqlError SqlError::withStatements(const QString &original, const QString &translated) const
{
    SqlError e(m_message, m_original.isEmpty() ? original : m_original,
               m_translated.isEmpty() ? translated : m_translated);
    e.m_cause = m_cause;
    return e;
}

} // namespace jxc
