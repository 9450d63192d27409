#include "db/sql_error.h"

namespace jxc {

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

SqlError SqlError::withStatements(const QString &original, const QString &translated) const
{
    return SqlError(m_message, m_original.isEmpty() ? original : m_original,
                    m_translated.isEmpty() ? translated : m_translated);
}

} // namespace jxc
