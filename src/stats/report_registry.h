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

// Reports are registered by name (the window's: "rktj", "jxchz", ...).
void registerReport(const QString &name, ReportProducer producer);
const ReportProducer *findReport(const QString &name);
QStringList reportNames();

// Each group of windows registers its own reports; registerAllReports calls them once.
void registerLedgerRowReports();
void registerMovementReports();
void registerAllReports();

// Tab-separated text with the header line first; a tab or line break inside a value
// becomes a space.
QString reportText(const ReportTable &table);

} // namespace jxc::stats
