#pragma once

#include "db/app_settings.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

namespace jxc {
class Database;
}

namespace jxc::cli {

// What `jxc-cli report` was given.
struct ReportRequest {
    QStringList names; // the report's name; none: list the names
    QString from, to, partner, className, key;
    QString format; // tsv (also when empty), csv or json
};

// Prints the report's rows to the standard output as its statement yields them. `openBooks`
// opens the books for work (0, or the exit code of a refusal); `usage` prints the usage and
// gives its exit code. Returns the exit code; statement failures are thrown as SqlError.
int reportCommand(const ReportRequest &request, const AppSettings &settings,
                  const std::function<int(Database &)> &openBooks, const std::function<int()> &usage, QTextStream &err);

} // namespace jxc::cli
