#pragma once

#include "db/app_settings.h"
#include "db/sql_error.h"

#include <QString>
#include <QTextStream>

namespace jxc::cli {

// jxc-cli restore: the backup `source` in place of the set `fileName`. A backup of another
// set (another identity) is taken only with `otherSet`; it is described either way. Returns
// the exit code: by the failure's cause (exitCode), 2 for another set's backup without
// --other-set.
int restoreCommand(const AppSettings &s, const QString &fileName, const QString &source, bool otherSet, QTextStream &out,
                   QTextStream &err, int (*exitCode)(SqlError::Cause));

} // namespace jxc::cli
