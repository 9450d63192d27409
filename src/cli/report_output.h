#pragma once

#include "stats/report_registry.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <memory>
#include <optional>

namespace jxc::cli {

// Where a report's text goes, a piece at a time.
class ByteOutput
{
public:
    virtual ~ByteOutput() = default;
    virtual void write(const char *data, qsizetype size) = 0;
};

// A stdio stream: its own buffer of a few pages is all that waits between rows.
class FileOutput : public ByteOutput
{
public:
    explicit FileOutput(std::FILE *f)
        : m_file(f)
    {
    }
    void write(const char *data, qsizetype size) override;

private:
    std::FILE *m_file;
};

enum class ReportFormat { Tsv, Csv, Json };
// "tsv", "csv" or "json"; nothing for any other name.
std::optional<ReportFormat> reportFormat(const QString &name);

// Writes each row to the output within its call and keeps nothing of it afterwards:
// tsv (a tab or line break inside a value becomes a space), csv as RFC 4180 (CRLF line ends,
// a value with a comma, quote or line break quoted, quotes doubled), json as one array of
// objects keyed by the captions (numbers as numbers, a bit as true/false, empty as null).
class ReportWriter : public stats::ReportSink
{
public:
    static std::unique_ptr<ReportWriter> make(ReportFormat format, ByteOutput &out);
    // Ends the text (json closes its array; nothing more for the others).
    virtual void finish() {}
};

} // namespace jxc::cli
