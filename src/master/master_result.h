#pragma once

#include <QString>
#include <QVariantList>

namespace jxc {

// What a master-data operation answers. A refusal carries the text the window shows as
// it is (showMsg) and writes nothing; database failures are thrown as SqlError instead.
struct MasterResult {
    bool ok = true;
    QString message;  // refusal text when !ok
    QString question; // a pre-check that passed: the Yes/No question to ask before going on
    QString value;    // what was made or found: a new code, a new class id
    QString field;    // the input a refusal is about ("class", "code", "name", "unit", "qty"), for focus

    static MasterResult done(QString value = {})
    {
        MasterResult r;
        r.value = std::move(value);
        return r;
    }
    static MasterResult refused(QString message, QString field = {})
    {
        MasterResult r;
        r.ok = false;
        r.message = std::move(message);
        r.field = std::move(field);
        return r;
    }
    static MasterResult ask(QString question)
    {
        MasterResult r;
        r.question = std::move(question);
        return r;
    }
    explicit operator bool() const { return ok; }
};

// A statement with its bound values, for the windows' list queries.
struct BoundSql {
    QString sql;
    QVariantList params;
};

} // namespace jxc
