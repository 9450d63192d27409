/*
 * Splits tests/data/jet_statements.txt into statements at ";;" lines. A missing file gives an
 * empty list, and a last statement without ";;" is dropped. The "-- @registry" flag stays on for
 * every statement after it.
 */
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <vector>

namespace jxc::test {

// One statement of tests/data/jet_statements.txt: "-- label", the text, ";;". Statements
// after a "-- @registry" line run on the registry of account sets.
struct JetStatement {
    QString label;
    QString sql;
    bool registry = false;
};

inline std::vector<JetStatement> loadJetStatements()
{
    QFile f(QStringLiteral(JXC_TEST_DATA "/jet_statements.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    std::vector<JetStatement> out;
    JetStatement cur;
    bool registry = false;
    QStringList body;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        // An empty body is skipped, but its label is still cleared.
        if (line.trimmed() == u";;") {
            cur.sql = body.join(u'\n').trimmed();
            cur.registry = registry;
            if (!cur.sql.isEmpty())
                out.push_back(cur);
            cur = JetStatement();
            body.clear();
        } else if (line.startsWith(QLatin1String("-- @registry"))) {
            registry = true;
        } else if (line.startsWith(QLatin1String("-- ")) && body.isEmpty()) {
            cur.label = line.mid(3);
        } else if (!line.trimmed().isEmpty() || !body.isEmpty()) {
            body << line;
        }
    }
    return out;
}

} // namespace jxc::test
