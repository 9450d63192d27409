#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace jxc::stats {

// What a statistics window's filter bar holds; the command line fills the same.
struct ReportFilter {
    QDate from;
    QDate to;
    QString partner;   // partner code, or "d" + department code
    QString className; // goods class, sub-classes included
    QString key;       // goods key: code or name contains
};

// The rows of one window as shown: column captions (qualified by their band as
// "band/caption" where a grid has bands) and the values of each row.
struct ReportTable {
    QStringList header;
    std::vector<std::vector<QVariant>> rows;
};

using ReportProducer = std::function<ReportTable(const ReportFilter &)>;
// Why a partner code cannot filter a report's rows ("" when it can).
using PartnerCheck = std::function<QString(const QString &partner)>;

// Reports are registered by name (the window's: "rktj", "jxchz", ...). A report whose
// window offers a partner choice registers the check of its codes; the others take none.
void registerReport(const QString &name, ReportProducer producer, PartnerCheck partnerCheck = {});
const ReportProducer *findReport(const QString &name);
QStringList reportNames();

// The range a filter stands for, as the windows open: from the first of this month to
// today where a side is not given.
QDate filterFrom(const ReportFilter &f);
QDate filterTo(const ReportFilter &f);

// Why report `name` cannot run with the filter: its range reversed, a partner given where
// the window offers no partner choice, or a partner code the window does not know. Empty
// when it can run. Reads the open books for partner codes.
QString reportRefusal(const QString &name, const ReportFilter &f);

// Each group of windows registers its own reports; registerAllReports calls them once.
void registerLedgerRowReports();
void registerMovementReports();
void registerAllReports();

// Tab-separated text with the header line first; a tab or line break inside a value
// becomes a space.
QString reportText(const ReportTable &table);

} // namespace jxc::stats
