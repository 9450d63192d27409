#pragma once

#include "db/jet_lexer.h"
#include "db/schema_info.h"
#include "db/sql_printer.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace jxc::jet {

// One Jet statement shape translated for the target.
struct Translation {
    enum class Kind { Query, Change, Schema };
    Kind kind = Kind::Change;
    QString jet;          // the first statement seen of this shape, for messages
    QString target;       // translated text
    QByteArray targetUtf8;
    int liftedCount = 0;
    int callerParams = 0;
    QString createdTable; // select ... into, create table: the table made
};

struct TranslatedStatement {
    std::shared_ptr<const Translation> translation;
    std::vector<QVariant> lifted; // values of the lifted literals, in order
};

// Translates Jet statements through tokenizer, parser, analyser and printer. Statements
// that differ only in literal values share one cached translation; the values travel as
// parameters.
class Translator
{
public:
    Translator(const SchemaInfo &schema, std::unique_ptr<SqlPrinter> printer = {});
    ~Translator();

    TranslatedStatement translate(const QString &jet);
    // Without caching and lifting: what the statement becomes, for tools and messages.
    QString translateText(const QString &jet);

    void clearCache();
    void setCacheEnabled(bool on) { m_cacheEnabled = on; }
    void setLiftLiterals(bool on)
    {
        m_lift = on;
        clearCache();
    }
    // Most parameters one statement may have on the target.
    void setParameterLimit(int n)
    {
        m_parameterLimit = n;
        clearCache();
    }
    int cacheSize() const { return int(m_cache.size()); }

private:
    std::shared_ptr<Translation> build(const QString &jet, const std::vector<Token> &tokens,
                                       const std::vector<bool> &lifted);
    void rememberExact(const QString &jet, const TranslatedStatement &ts);
    bool fromShape(const QString &jet, TranslatedStatement &out);
    void rememberShape(const QString &jet, const std::vector<Token> &tokens, const std::vector<bool> &lifted,
                       const std::shared_ptr<const Translation> &tr);

    // A translation found by the statement's text with its literals marked: which literals
    // (in order) it lifts, and the source text of those it keeps.
    struct Shape {
        std::shared_ptr<const Translation> translation;
        std::vector<bool> lifted;
        QStringList fixed;
    };

    const SchemaInfo &m_schema;
    std::unique_ptr<SqlPrinter> m_printer;
    QHash<QString, std::shared_ptr<Translation>> m_cache;
    // Statements without literals (bound parameters only) found again by their text alone,
    // without tokenizing: the ledgers run such statements once per row.
    QHash<QString, std::shared_ptr<const Translation>> m_exact;
    QHash<QString, Shape> m_shapes;
    LiteralScan m_scan; // kept between calls: its buffers are reused
    bool m_cacheEnabled = true;
    bool m_lift = true;
    int m_parameterLimit = 999;
};

} // namespace jxc::jet
