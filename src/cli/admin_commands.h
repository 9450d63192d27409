#pragma once

#include "db/app_settings.h"
#include "db/sql_error.h"

#include <QString>
#include <QTextStream>

namespace jxc::cli {

// How a command ended: the caller turns the cause of a failure into the exit code.
struct Outcome {
    bool ok = true;
    SqlError::Cause cause = SqlError::Cause::Statement;
    static Outcome failed(SqlError::Cause c) { return {false, c}; }
};

// backup: the set `db` verified into `dest` (a folder: set name + time + ".DAT"). An
// existing file is replaced only with `replace`; a file of the installation (a set, the
// registry, a kept copy, jxc.ini) never.
Outcome backupCommand(const AppSettings &s, const QString &db, const QString &dest, bool replace, QTextStream &out,
                      QTextStream &err);

// sets: the kept sets that restores left (name, the set it replaced, when, in use); with
// `drop` that one is removed (refused while in use).
Outcome setsCommand(const AppSettings &s, const QString &drop, QTextStream &out, QTextStream &err);

} // namespace jxc::cli
