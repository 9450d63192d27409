#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>

namespace jxc {
class Database;
}

namespace jxc::test {

// Every row of every table of a set as text, read straight from the engine (not through
// the statements the seam counts). Tables by name, rows in storage order.
struct Snapshot {
    std::map<QString, QStringList> tables;
};
Snapshot snapshot(Database &db);

// What differs between two snapshots, one line per table and row ("" lists mean none).
QStringList differences(const Snapshot &before, const Snapshot &after);

struct FaultRun {
    int statements = 0;  // statements the operation runs when nothing fails
    QStringList failures; // what went wrong, one line each
};

// Runs `operation` with its 1st statement failing, then its 2nd, ... until it completes
// without reaching the failing one. After each failure the operation must have reported
// the error, left no transaction open and left the set exactly as it was; so every
// attempt starts from the same books, and the last one is the clean run.
FaultRun failEachStatement(Database &db, const std::function<void()> &operation);

} // namespace jxc::test
