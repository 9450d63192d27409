#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace jxc {
class Database;
}

namespace jxc::schema {

// Books live for years while the program changes under them: every set and the registry
// record the version of their schema, and a program opens older ones by running the steps
// they miss, in order, each in one transaction.
//
// Adding a step: append one Step to the list of its kind in schema_versions.cpp (its version
// is the previous one + 1), and make the same change to the fresh schema (schema.cpp) so a
// fresh set and an upgraded one are alike; the upgrade tests compare the two.

enum class SetKind { Books, Registry };

// The table holding the versions a set has reached (one row per version, with its time).
inline constexpr const char *kVersionTable = "jxc_version";

struct Step {
    int version;       // the version the set has after the step
    const char *title; // shown while it runs
    // What stops the step as the data stands (duplicate codes before a unique index): one
    // line each, naming the table and the values to mend. Empty when the step can apply.
    std::function<QStringList(Database &)> blockers;
    std::function<void(Database &)> apply;
};

// Books settled by an older program carry each year's figures as rows dated on the next
// year's first day, the balances as amounts owed (k_yfje), so the next year's reports count
// them as its movement; on a server their ids also went past the table's counter. Puts them
// where a settlement now writes them: on the settled year's last day, the balances as
// opening amounts (k_qcje). Balances and running figures stay as they are. Returns the rows
// mended; run by the upgrade to version 2, in its transaction.
int mendOlderSettlements(Database &db);

const std::vector<Step> &steps(SetKind kind);
// The version this program builds and reads.
int latestVersion(SetKind kind);

// The version a set has reached; 1 for books from before versions were recorded.
int storedVersion(Database &db);
// Records that the set has reached `version` (in the caller's transaction).
void recordVersion(Database &db, int version);

// Why the program must not open the set: it is newer than the program. Empty otherwise.
QString newerRefusal(Database &db, SetKind kind);
QString newerRefusal(int found, int latest);

// done of total steps, the step's title
using StepProgress = std::function<void(int done, int total, const QString &title)>;

struct UpgradeResult {
    int from = 0;
    int reached = 0; // the version the set is at afterwards
    int latest = 0;
    QString error;   // a step failed (its transaction rolled back): why
    QStringList mend; // a step cannot apply as the data stands: what to mend first
    bool ok() const { return error.isEmpty() && mend.isEmpty(); }
};

// Runs the steps the set misses, each in its own transaction together with the version it
// reaches; stops at the first that cannot apply or fails, the set then stays at the version
// reached before it. Steps another workstation ran meanwhile are skipped. A set newer than
// the program is left untouched (error says so).
UpgradeResult upgrade(Database &db, SetKind kind, const StepProgress &progress = {});

// An index as the engine holds it (made by "create index"; not the primary keys).
struct IndexInfo {
    QString table;
    QString name;
    QString columns; // lower case, joined by ","
    bool unique = false;
    QString where;   // the condition of a partial index, as the engine prints it
};
// Every such index of the set, sorted by table and name.
std::vector<IndexInfo> indexes(Database &db);

} // namespace jxc::schema
