#pragma once

#include <QString>
#include <stdexcept>

namespace jxc {

// An error of the database layer. It keeps the statement as the caller wrote it and the
// statement that reached SQLite, so a message names both.
class SqlError : public std::runtime_error
{
public:
    // What went wrong, where the storage rather than the statement is the cause; tools turn
    // it into their exit code.
    enum class Cause {
        Statement,  // the statement itself (or anything else)
        Missing,    // the file does not exist
        Exists,     // a file to be created is already there
        NotBooks,   // not an account set of this system, or the password does not fit
        NoAccess,   // the file or its folder may not be read
        ReadOnly,   // the file or its folder may not be written
        DiskFull,
        Locked,     // another program holds the set
        Damaged,    // the engine finds the file corrupt
        Incomplete, // a file left half-made by an interrupted creation
        Conflict,   // lost a race with another workstation (deadlock, serialisation): retry
        Duplicate,  // a unique key is taken (a document number another workstation got first)
        Unreachable, // the database server cannot be reached or refuses the login
        // Values the statement would store or compute that no column holds; refused on both
        // engines alike.
        DivisionByZero,
        Overflow,   // a number past its column (money: 15 digits before the point) or the arithmetic
        TooLong,    // text longer than its column
    };

    SqlError(const QString &message, const QString &original = {}, const QString &translated = {});
    static SqlError storage(Cause cause, const QString &message);
    // The cause of a failed engine call by its (extended) result code: ReadOnly, DiskFull,
    // Locked, Duplicate, ...
    static Cause causeOf(int sqliteCode);

    Cause cause() const { return m_cause; }

    const QString &message() const { return m_message; }
    const QString &original() const { return m_original; }
    const QString &translated() const { return m_translated; }
    // Message with both statements, for error boxes and logs.
    QString fullText() const;

    SqlError withStatements(const QString &original, const QString &translated) const;

private:
    QString m_message;
    QString m_original;
    QString m_translated;
    Cause m_cause = Cause::Statement;
};

// What the user reads for a value no column holds (division by zero, overflow, text too
// long), before the engine's own words; empty for other causes.
QString valueErrorText(SqlError::Cause cause);

} // namespace jxc
