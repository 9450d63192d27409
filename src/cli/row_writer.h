#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace jxc::cli {

// The forms a table is printed in: tab-separated text (the default), CSV with RFC 4180
// quoting, or JSON as an array of objects keyed by the captions.
enum class RowFormat { Tsv, Csv, Json };

// "tsv", "csv" or "json" (empty: tsv); false for anything else.
bool parseRowFormat(const QString &text, RowFormat &format);

// Prints one table: the captions first (as the header line, or as the keys), then each row
// as it comes, so a long result never waits in memory. finish() closes a JSON array; the
// destructor does it when not done.
class RowWriter
{
public:
    RowWriter(QTextStream &out, RowFormat format, const QStringList &captions);
    ~RowWriter();
    RowWriter(const RowWriter &) = delete;
    RowWriter &operator=(const RowWriter &) = delete;

    void row(const QStringList &cells);
    void finish();

    // One CSV field: quoted when it holds a comma, a quote, a line break or surrounding
    // spaces; quotes inside doubled.
    static QString csvField(const QString &text);
    static QString jsonString(const QString &text);

private:
    QTextStream &m_out;
    RowFormat m_format;
    QStringList m_captions;
    int m_rows = 0;
    bool m_done = false;
};

} // namespace jxc::cli
