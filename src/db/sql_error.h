#pragma once

#include <QString>
#include <stdexcept>

namespace jxc {

// An error of the database layer. It keeps the statement as the caller wrote it and the
// statement that reached SQLite, so a message names both.
class SqlError : public std::runtime_error
{
public:
    SqlError(const QString &message, const QString &original = {}, const QString &translated = {});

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
};

} // namespace jxc
