/*
 * Turns report rows into tsv, csv or json bytes and pushes them to a ByteOutput, such as a stdio
 * file. Each writer builds one line in a reused buffer and sends it as soon as the header or a row
 * is complete, so nothing of a row outlives its call. make picks the writer from the format. The
 * writer then gets begin with the captions, row for each row, and finally finish, which only the
 * json writer uses, to close its array.
 */
#include "cli/report_output.h"

#include "db/number_text.h"

#include <QDate>
#include <QStringEncoder>

namespace jxc::cli {

void FileOutput::write(const char *data, qsizetype size)
{
    std::fwrite(data, 1, size_t(size), m_file);
}

// Matching is exact and case-sensitive, so "TSV" gives nothing; the empty default is handled by
// the caller.
std::optional<ReportFormat> reportFormat(const QString &name)
{
    if (name == u"tsv")
        return ReportFormat::Tsv;
    if (name == u"csv")
        return ReportFormat::Csv;
    if (name == u"json")
        return ReportFormat::Json;
    return std::nullopt;
}

namespace {

// The line of one row is built in one buffer, reused from row to row.
class LineWriter : public ReportWriter
{
public:
    explicit LineWriter(ByteOutput &out)
        : m_out(out)
    {
        // Reserving 4096 bytes up front lets typical rows be appended without reallocating.
        m_line.reserve(4096);
    }

protected:
    void send()
    {
        m_out.write(m_line.constData(), m_line.size());
        m_line.resize(0); // keeps the room; clear() would give it back
    }
    ByteOutput &m_out;
    QByteArray m_line;
};

// A value's text (as stats::reportValueText gives it) in UTF-8 at the end of `out`: numbers
// and text go straight into the line, without a string of their own per cell.
void appendValueText(QByteArray &out, const QVariant &v)
{
    // A null cell adds nothing, so tsv and csv show it as an empty field.
    if (v.isNull())
        return;
    // The count numberChars returns is the length appended from buf.
    char buf[kNumberChars];
    switch (v.typeId()) {
    case QMetaType::Double:
        out.append(buf, numberChars(*static_cast<const double *>(v.constData()), buf));
        return;
    case QMetaType::LongLong:
        // Int and LongLong are both widened to qint64 so they share one formatting overload.
        out.append(buf, numberChars(qint64(*static_cast<const qlonglong *>(v.constData())), buf));
        return;
    case QMetaType::Int:
        out.append(buf, numberChars(qint64(*static_cast<const int *>(v.constData())), buf));
        return;
    case QMetaType::QString: {
        const QString &text = *static_cast<const QString *>(v.constData());
        const qsizetype at = out.size();
        // Growing by three bytes per UTF-16 unit covers the worst case: a surrogate pair is two
        // units but only four bytes, under the six reserved. The buffer is then cut back to where
        // the encoder stopped.
        out.resize(at + text.size() * 3); // the most UTF-8 a UTF-16 unit takes
        QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        char *end = utf8.appendToBuffer(out.data() + at, text);
        out.resize(end - out.constData());
        return;
    }
    default:
        // Every other type goes through reportValueText and a temporary UTF-8 copy.
        out += stats::reportValueText(v).toUtf8();
    }
}

class TsvWriter : public LineWriter
{
public:
    using LineWriter::LineWriter;
    void begin(const QStringList &header) override
    {
        m_line += header.join(u'\t').toUtf8();
        m_line += '\n';
        send();
    }
    void row(const std::vector<QVariant> &cells) override
    {
        for (size_t c = 0; c < cells.size(); ++c) {
            if (c > 0)
                m_line += '\t';
            // Only the bytes this cell added, from at onward, are scanned, so separators already
            // written stay. For example "a\tb" becomes "a b". UTF-8 continuation bytes never equal
            // these ASCII codes, so replacing byte by byte cannot split a character.
            const qsizetype at = m_line.size();
            appendValueText(m_line, cells[c]);
            for (qsizetype i = at; i < m_line.size(); ++i)
                if (m_line[i] == '\t' || m_line[i] == '\n' || m_line[i] == '\r')
                    m_line[i] = ' ';
        }
        m_line += '\n';
        send();
    }
};

class CsvWriter : public LineWriter
{
public:
    using LineWriter::LineWriter;
    void begin(const QStringList &header) override
    {
        // Captions are quoted by the same rules as cells.
        for (qsizetype c = 0; c < header.size(); ++c)
            field(c, header[c].toUtf8());
        end();
    }
    void row(const std::vector<QVariant> &cells) override
    {
        for (size_t c = 0; c < cells.size(); ++c) {
            // resize(0) keeps the cell buffer's capacity from cell to cell.
            m_cell.resize(0);
            appendValueText(m_cell, cells[c]);
            field(qsizetype(c), m_cell);
        }
        end();
    }

private:
    QByteArray m_cell; // reused from cell to cell
    void field(qsizetype c, const QByteArray &v)
    {
        if (c > 0)
            m_line += ',';
        // Quotes are needed only for a comma, quote, CR or LF. For example, He said "hi" becomes
        // "He said ""hi""".
        bool quote = false;
        for (char ch : v)
            if (ch == ',' || ch == '"' || ch == '\n' || ch == '\r') {
                quote = true;
                break;
            }
        if (!quote) {
            m_line += v;
            return;
        }
        m_line += '"';
        for (char ch : v) {
            if (ch == '"')
                m_line += '"';
            m_line += ch;
        }
        m_line += '"';
    }
    void end()
    {
        // CRLF ends every record, the header included.
        m_line += "\r\n";
        send();
    }
};

void jsonString(QByteArray &out, const QString &s)
{
    out += '"';
    // Escaping works on UTF-8 bytes. The cast to unsigned char below keeps bytes of 0x80 and
    // above, negative when char is signed, out of the control-character branch, so they pass
    // through unchanged.
    const QByteArray u = s.toUtf8();
    for (char ch : u) {
        switch (ch) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(ch) < 0x20) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04x", unsigned(static_cast<unsigned char>(ch)));
                out += esc;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

class JsonWriter : public LineWriter
{
public:
    using LineWriter::LineWriter;
    void begin(const QStringList &header) override
    {
        // Each key is encoded once per report, already quoted and ending in a colon, so a row only
        // concatenates them.
        m_keys.clear();
        for (const QString &h : header) {
            QByteArray k;
            jsonString(k, h);
            m_keys.push_back(k + ':');
        }
        m_line += '[';
        send();
        // Without a begin call, finish writes the opening bracket itself, so even then the output
        // is a valid array.
        m_begun = true;
    }
    void row(const std::vector<QVariant> &cells) override
    {
        // The first row gets no leading comma; each later row starts with ",\n".
        m_line += m_rows++ == 0 ? "\n{" : ",\n{";
        for (size_t c = 0; c < cells.size(); ++c) {
            if (c > 0)
                m_line += ',';
            // A row must have no more cells than the header had captions, since m_keys is indexed
            // by cell position.
            m_line += m_keys[c];
            value(cells[c]);
        }
        m_line += '}';
        send();
    }
    void finish() override
    {
        if (!m_begun)
            m_line += '[';
        // With rows the closing bracket goes on its own line; with none the whole output is
        // "[]\n".
        m_line += m_rows > 0 ? "\n]\n" : "]\n";
        send();
    }

private:
    void value(const QVariant &v)
    {
        if (v.isNull()) {
            m_line += "null";
            return;
        }
        switch (v.typeId()) {
        case QMetaType::Bool:
            m_line += v.toBool() ? "true" : "false";
            return;
        case QMetaType::Double:
        case QMetaType::LongLong:
        case QMetaType::Int: {
            const QString t = stats::reportValueText(v);
            // Empty text, as for NaN, becomes null.
            m_line += t.isEmpty() ? QByteArray("null") : t.toLatin1(); // no number for NaN
            return;
        }
        default:
            // Strings, dates and any other type become JSON strings of their report text.
            jsonString(m_line, stats::reportValueText(v));
        }
    }
    std::vector<QByteArray> m_keys;
    qint64 m_rows = 0;
    bool m_begun = false;
};

} // namespace

std::unique_ptr<ReportWriter> ReportWriter::make(ReportFormat format, ByteOutput &out)
{
    switch (format) {
    case ReportFormat::Csv:
        return std::unique_ptr<ReportWriter>(new CsvWriter(out));
    case ReportFormat::Json:
        return std::unique_ptr<ReportWriter>(new JsonWriter(out));
    // Tsv falls through to the return below, which also covers any value outside the enum.
    case ReportFormat::Tsv:
        break;
    }
    return std::unique_ptr<ReportWriter>(new TsvWriter(out));
}

} // namespace jxc::cli
