#pragma once

#include "admin/sample_books.h"
#include "db/sql_error.h"

#include <QString>
#include <functional>

namespace jxc {
class TF_DataModule;
}

namespace jxc::admin {

class SetStore;

struct SampleSetOutcome {
    SampleBooksReport report;
    QString error; // why the set is not the sample books, saying what is left
    SqlError::Cause cause = SqlError::Cause::Statement;
    QString notes; // what was found and done before (a swap an interrupted run left half-done)
    bool ok() const { return error.isEmpty(); }
};

// The sample books (makeSampleBooks) built in a set of their own and put in place of the
// set `fileName` of the store once complete, as a new set is created: an interrupted or
// failed run leaves the set as it was, and what it left is removed by the next run, which
// starts afresh. Refused while the set holds documents or another program has it open.
// The registry is created too when the store has none. `dm` is the data module the build
// runs on; nothing of it stays open.
SampleSetOutcome makeSampleSet(const SetStore &store, TF_DataModule &dm, const QString &fileName,
                               const SampleBooksOptions &options,
                               const std::function<void(const QString &)> &progress = {});

} // namespace jxc::admin
