#pragma once

#include "db/sql_error.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

namespace jxc::admin {

// A stock document kind as the settlement sees it: head and line tables joined by gl_djh,
// the head's date and status columns, the name in messages.
struct StockDocTables {
    const char *head;
    const char *lines;
    const char *date;
    const char *status;
    const char *title;
};

// Every stock document kind; a new kind joins the settlement with one line here.
const std::vector<StockDocTables> &stockDocumentTables();

// Steps done so far out of all, for a progress dialog. It may throw to end the run (which
// then changes nothing).
using StepProgress = std::function<void(int done, int total)>;

struct AdminOutcome {
    QString error;  // why nothing was changed
    QString backup; // the verified backup taken first
    // What kind of failure (missing folder, full disk, server out of reach, ...), for the
    // command line's exit code.
    SqlError::Cause cause = SqlError::Cause::Statement;
    bool ok() const { return error.isEmpty(); }
};

// Where the verified backup before a cleanup or settlement goes: folder + "系统数据库" +
// "yy_MM_dd_hh_mm_ss" + ".Dat".
QString safetyBackupPath(const QString &folder, const QDateTime &stamp = QDateTime::currentDateTime());
// The same with the set it holds, so backups of several sets in one folder tell themselves
// apart: folder + "系统数据库_" + set name + "_" + "yy_MM_dd_hh_mm_ss" + ".Dat". Characters a
// file name cannot hold become "_".
QString safetyBackupPath(const QString &folder, const QString &setName,
                         const QDateTime &stamp = QDateTime::currentDateTime());

// Settles `year` on the open books, in one transaction that every other writer of the set
// waits for, after a verified backup to `backupPath` (none when empty: the caller made one):
// - refused when the year is settled already or pending documents are dated up to its end;
// - documents and stock ledger rows dated up to the end of the year are deleted; each goods
//   with ledger rows up to then gets an opening row ("qc") dated on the year's last day with
//   its stock, average and value at the end of the year; later rows run on from it;
// - receivable/payable rows up to the end of the year give way to one opening row per
//   partner (k_qcje: its balance at the end of the year, 0 included) dated on the year's last
//   day; later rows stay;
// - so every report of a range after the year reads as before: the carried figures are its
//   opening, its movement is its own;
// - the year's totals go to jxc_nj last; from then on documents dated up to the end of the
//   year are refused (lastSettledYear, settledDateRefusal in common/settled_years.h).
// `today` is the settlement date written to jxc_nj ("yyyy-MM-dd").
// Why the year cannot be settled (settled already, pending documents dated in it or
// before); empty when it can. Asked before the user is asked to confirm.
QString settleRefusal(int year);
AdminOutcome settleYear(int year, const QString &backupPath, const QString &today, const StepProgress &progress = {});

enum class Cleanup {
    KeepBasics,  // documents and ledgers go; goods, partners, operators stay with their figures
    KeepGoods,   // goods (without stock) and operators stay
    Everything,  // only "admin" with an empty password stays
};

// Runs the rebuild of the kind in one transaction (every other writer waits) after a verified backup to `backupPath`
// (none when empty). Keeping the basics keeps the goods' stock and average and the partners'
// balances: each gets an opening row again, so the ledgers still agree with the records.
AdminOutcome cleanupBooks(Cleanup kind, const QString &backupPath, const StepProgress &progress = {});

} // namespace jxc::admin
