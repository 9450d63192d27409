/*
 * Writes rows of text cells to a QTextStream as tsv, csv or json. The constructor writes the
 * header, or for json the opening bracket, right away, and each row call adds one record. finish,
 * also called by the destructor, closes the json array and flushes, once only. Cells arrive as
 * strings, so every json value is a string.
 */
#include "cli/row_writer.h"

namespace jxc::cli {

bool parseRowFormat(const QString &text, RowFormat &format)
{
    // Whitespace and case are ignored and empty text means tsv; an unknown name returns false and
    // leaves format unchanged.
    const QString t = text.trimmed().toLower();
    if (t.isEmpty() || t == u"tsv")
        format = RowFormat::Tsv;
    else if (t == u"csv")
        format = RowFormat::Csv;
    else if (t == u"json")
        format = RowFormat::Json;
    else
        return false;
    return true;
}

RowWriter::RowWriter(QTextStream &out, RowFormat format, const QStringList &captions)
    : m_out(out)
    , m_format(format)
    , m_captions(captions)
{
    switch (m_format) {
    case RowFormat::Tsv: {
        QStringList heads;
        // Tab, LF and CR in a caption become spaces, so the header keeps one column per caption.
        for (const QString &c : captions)
            heads << QString(c).replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
        m_out << heads.join(u'\t') << "\n";
        break;
    }
    case RowFormat::Csv: {
        QStringList heads;
        for (const QString &c : captions)
            heads << csvField(c);
        m_out << heads.join(u',') << "\r\n";
        break;
    }
    case RowFormat::Json:
        m_out << "[";
        break;
    }
}

RowWriter::~RowWriter()
{
    finish();
}

QString RowWriter::csvField(const QString &text)
{
    // Leading or trailing whitespace also forces quotes, as do commas, quotes and line breaks; for
    // example " a" is written inside quotes.
    const bool quote = text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r')
        || (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quote)
        return text;
    // Inner quotes are doubled: a"b becomes "a""b".
    return u'"' + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

QString RowWriter::jsonString(const QString &text)
{
    QString s;
    s.reserve(text.size() + 2);
    s += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            s += QStringLiteral("\\\"");
            break;
        case '\\':
            s += QStringLiteral("\\\\");
            break;
        case '\n':
            s += QStringLiteral("\\n");
            break;
        case '\r':
            s += QStringLiteral("\\r");
            break;
        case '\t':
            s += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                s += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                s += c;
        }
    }
    s += u'"';
    return s;
}

void RowWriter::row(const QStringList &cells)
{
    switch (m_format) {
    case RowFormat::Tsv: {
        QStringList out;
        for (const QString &c : cells)
            out << QString(c).replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
        m_out << out.join(u'\t') << "\n";
        break;
    }
    case RowFormat::Csv: {
        QStringList out;
        for (const QString &c : cells)
            out << csvField(c);
        m_out << out.join(u',') << "\r\n";
        break;
    }
    case RowFormat::Json: {
        QStringList members;
        // Members follow the captions: a missing cell becomes "" and cells beyond the captions are
        // dropped.
        for (int i = 0; i < m_captions.size(); ++i)
            members << jsonString(m_captions[i]) + u':' + jsonString(i < cells.size() ? cells[i] : QString());
        // Each object sits on its own line indented two spaces, with a comma before every row but
        // the first.
        m_out << (m_rows > 0 ? "," : "") << "\n  {" << members.join(u',') << "}";
        break;
    }
    }
    // m_rows counts rows in every format, but only json reads it.
    ++m_rows;
}

void RowWriter::finish()
{
    // Thanks to m_done, a second call does nothing; this includes the destructor's call after an
    // explicit finish.
    if (m_done)
        return;
    m_done = true;
    if (m_format == RowFormat::Json)
        m_out << (m_rows > 0 ? "\n]\n" : "]\n");
    m_out.flush();
}

} // namespace jxc::cli
