/*
 * Runs the report subcommand: it registers the reports, checks the output format, then either
 * lists every report name one per line or streams one named report through a format writer to
 * standard output. Arguments are checked in this order: format, name count, known name, then
 * dates. All of this happens before the books are opened, and the refusal check runs only after
 * opening. Exit code 2 marks a bad argument or a refusal.
 */
#include "cli/report_command.h"

#include "cli/report_output.h"
#include "db/datamodule.h"
#include "stats/report_registry.h"

#include <QDate>

#include <cstdio>

namespace jxc::cli {

namespace {

// An empty option gives a null QDate, meaning no bound. A malformed one is reported to err and
// clears ok without ending the run, so both dates are checked and both errors shown in one run.
QDate dateOption(const QString &text, bool &ok, QTextStream &err)
{
    if (text.isEmpty())
        return {};
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) {
        err << "日期应写作 yyyy-MM-dd: " << text << "\n";
        ok = false;
    }
    return d;
}

} // namespace

int reportCommand(const ReportRequest &r, const AppSettings &settings, const std::function<int(Database &)> &openBooks,
                  const std::function<int()> &usage, QTextStream &err)
{
    stats::registerAllReports();
    // Without --format the output is tsv; an unknown name such as "xml" stops here with 2 before
    // anything is written.
    const std::optional<ReportFormat> format = reportFormat(r.format.isEmpty() ? QStringLiteral("tsv") : r.format);
    if (!format) {
        err << "--format 只能是 tsv, csv 或 json: " << r.format << "\n";
        return 2;
    }
    FileOutput out(stdout);
    if (r.names.isEmpty()) {
        for (const QString &name : stats::reportNames()) {
            const QByteArray line = name.toUtf8() + '\n';
            out.write(line.constData(), line.size());
        }
        std::fflush(stdout);
        return 0;
    }
    // More than one name ends with whatever exit code usage returns.
    if (r.names.size() != 1)
        return usage();
    const stats::ReportStream *stream = stats::findReportStream(r.names.first());
    if (!stream) {
        err << "没有这个统计: " << r.names.first() << "\n";
        return 2;
    }
    bool ok = true;
    stats::ReportFilter f;
    f.from = dateOption(r.from, ok, err);
    f.to = dateOption(r.to, ok, err);
    if (!ok)
        return 2;
    f.partner = r.partner;
    f.className = r.className;
    f.key = r.key;
    TF_DataModule dm(settings, false);
    // A nonzero result from openBooks is passed through unchanged as the exit code.
    if (const int rc = openBooks(dm.ADOConn))
        return rc;
    const QString refusal = stats::reportRefusal(r.names.first(), f);
    if (!refusal.isEmpty()) {
        err << refusal << "\n";
        return 2;
    }
    const std::unique_ptr<ReportWriter> writer = ReportWriter::make(*format, out);
    // Flushing before the rethrow puts the rows already written on standard output before the
    // error reaches the caller.
    try {
        (*stream)(f, *writer);
    } catch (...) {
        std::fflush(stdout);
        throw;
    }
    // Only the json writer adds text here, closing its array; tsv and csv end with their last row.
    writer->finish();
    std::fflush(stdout);
    return 0;
}

} // namespace jxc::cli
