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

// Takes a report's rows one by one as its statement yields them: the captions first, then
// each row's values in the captions' order. A row is valid during the call only.
class ReportSink
{
public:
    virtual ~ReportSink() = default;
    virtual void begin(const QStringList &header) = 0;
    virtual void row(const std::vector<QVariant> &cells) = 0;
};

// One column of a statement's result under its caption.
struct StreamColumn {
    QString field;
    QString caption;
};
// The one statement of a report whose rows are the statement's, with its columns.
struct ReportStatement {
    QString sql;
    QVariantList params;
    std::vector<StreamColumn> columns;
};

using ReportProducer = std::function<ReportTable(const ReportFilter &)>;
using StatementMaker = std::function<ReportStatement(const ReportFilter &)>;
using ReportStream = std::function<void(const ReportFilter &, ReportSink &)>;
// Why a partner code cannot filter a report's rows ("" when it can).
using PartnerCheck = std::function<QString(const QString &partner)>;

// Reports are registered by name (the window's: "rktj", "jxchz", ...). A report whose
// window offers a partner choice registers the check of its codes; the others take none.
// A streamed report hands its rows on as the statement yields them; a table report (a few
// rows worked out in the program) makes its table first.
void registerReport(const QString &name, ReportProducer producer, PartnerCheck partnerCheck = {});
void registerStreamedReport(const QString &name, ReportStream stream, PartnerCheck partnerCheck = {});
// A report that prints its statement's rows: streamed.
void registerStatementReport(const QString &name, StatementMaker statement, PartnerCheck partnerCheck = {});
// The statement of such a report (null for the others), for those who run it themselves.
const StatementMaker *findReportStatement(const QString &name);
// The report's rows as a table (a streamed report's rows gathered).
const ReportProducer *findReport(const QString &name);
// The report's rows as a stream (a table report's rows handed on from its table).
const ReportStream *findReportStream(const QString &name);
QStringList reportNames();

// Runs the statement and hands its rows to the sink under the columns' captions (a field the
// result lacks gives empty values), one row at a time.
void streamStatement(const QString &sql, const QVariantList &params, const std::vector<StreamColumn> &columns,
                     ReportSink &sink);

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
void registerViewReports();
void registerAllReports();

// Tab-separated text with the header line first; a tab or line break inside a value
// becomes a space.
QString reportText(const ReportTable &table);
// One value as the reports print it: numbers as numberText, dates as yyyy-MM-dd, a bit as
// True/False, null as empty; line breaks and tabs are left in.
QString reportValueText(const QVariant &v);

} // namespace jxc::stats
