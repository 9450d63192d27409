/*
 * Converts between a QTextDocument and RTF text. The writer walks blocks and their fragments,
 * wraps each fragment in its own group of font, size, colour and style words, and builds the font
 * and colour tables from what the fragments used before it writes the header. The reader makes one
 * pass over the bytes. A stack of group states follows the braces, and control words change the
 * current state or where characters go. Characters collect into a run, which is inserted with a
 * single format whenever the format changes, a paragraph ends or a group closes. The font and
 * colour tables are read into lookups that the later text formats use.
 */
#include "app/rtf.h"

#include <QColor>
#include <QHash>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <cctype>
#include <cmath>
#include <cstdint>

namespace jxc {

// ---- writing

namespace {

void appendEscaped(QByteArray &out, const QString &text)
{
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u == QChar::LineSeparator || u == u'\n') {
            out += "\\line ";
        } else if (u == QChar::Nbsp) {
            out += "\\~";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u < 0x20) {
            // other control characters have no place in the text
        } else {
            // \uN takes a signed 16-bit number; "?" is the fallback for readers without Unicode.
            out += "\\u" + QByteArray::number(int(std::int16_t(u))) + '?';
        }
    }
}

// Returns the position of value, appending it first when absent; that position is the font's
// number in \fonttbl.
int indexOf(QStringList &list, const QString &value)
{
    int i = list.indexOf(value);
    if (i < 0) {
        list << value;
        i = int(list.size()) - 1;
    }
    return i;
}

} // namespace

QByteArray documentToRtf(const QTextDocument &doc)
{
    const QFont base = doc.defaultFont();
    // The default font is entry 0, matching \deff0 in the header, and the reader makes that entry
    // the document's default font.
    QStringList fonts{base.family()};
    QList<QRgb> colours; // index 0 of \colortbl is "auto"; these are 1..n

    auto colourIndex = [&colours](const QColor &c) {
        // rgb() drops alpha, so colours that differ only in transparency share one entry.
        const QRgb rgb = c.rgb();
        int i = int(colours.indexOf(rgb));
        if (i < 0) {
            colours << rgb;
            i = int(colours.size()) - 1;
        }
        return i + 1;
    };

    QByteArray body;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        // Every paragraph restarts from plain formatting, and each fragment sets its own inside a
        // group that ends with it.
        body += "\\pard\\plain ";
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            QTextCharFormat f = frag.charFormat();
            // a format made with QFont keeps its family inside the font
            if (f.fontFamilies().toStringList().isEmpty() && f.hasProperty(QTextFormat::FontFamily))
                f.setFontFamilies({f.property(QTextFormat::FontFamily).toString()});
            QString family = f.fontFamilies().toStringList().value(0);
            if (family.isEmpty())
                family = base.family();
            qreal size = f.fontPointSize();
            if (size <= 0)
                size = base.pointSizeF() > 0 ? base.pointSizeF() : 12;
            body += "{\\f" + QByteArray::number(indexOf(fonts, family));
            // \fs counts half points: 10.5 pt gives 21.
            body += "\\fs" + QByteArray::number(int(std::lround(size * 2)));
            // Only an explicit foreground is written; without one the reader keeps its default
            // colour.
            if (f.foreground().style() != Qt::NoBrush)
                body += "\\cf" + QByteArray::number(colourIndex(f.foreground().color()));
            // DemiBold and heavier count as bold, and the reader sets only Bold or Normal, so
            // other weights come back as one of those two.
            if (f.fontWeight() >= QFont::DemiBold)
                body += "\\b";
            if (f.fontItalic())
                body += "\\i";
            if (f.fontUnderline())
                body += "\\ul";
            // The space ends the last control word, so text that starts with a letter or digit is
            // not read as part of it.
            body += ' ';
            appendEscaped(body, frag.text());
            body += '}';
        }
        // \par goes only between paragraphs: the reader starts in the document's first block and
        // each \par adds one, so the counts match.
        if (block.next().isValid())
            body += "\\par\n";
    }

    // The header comes after the body is built, because the font and colour tables are complete
    // only once every fragment has been seen.
    QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\n{\\fonttbl";
    for (int i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset134 ";
        appendEscaped(out, fonts[i]);
        out += ";}";
    }
    out += "}\n{\\colortbl;";
    for (QRgb c : colours)
        out += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c)) + "\\blue"
            + QByteArray::number(qBlue(c)) + ';';
    out += "}\n\\viewkind4\\uc1\n";
    out += body;
    out += "\n}\n";
    return out;
}

// ---- reading

namespace {

// Where characters go: the text, the font table, the colour table, or nowhere.
enum class Dest { Text, FontTable, ColourTable, Skip };

// The state saved on '{' and restored on '}'. halfPoints 24 is 12 pt, font -1 means the \deff
// font, and colour 0 means no colour set.
struct GroupState {
    Dest dest = Dest::Text;
    bool bold = false, italic = false, underline = false;
    int font = -1;
    int halfPoints = 24;
    int colour = 0;
    int ucSkip = 1;
};

class RtfReader
{
public:
    RtfReader(const QByteArray &data, QTextDocument *doc)
        : m_data(data)
        , m_doc(doc)
        , m_cursor(doc)
        , m_decoder(QStringConverter::Latin1)
    {
        // Bytes above 0x7F are decoded as GBK when Qt offers that codec, else as Latin-1.
        QStringDecoder gbk("GBK");
        if (gbk.isValid())
            m_decoder = std::move(gbk);
    }

    void run()
    {
        // Each '{' pushes a copy of the state and each '}' restores it, so formatting set inside a
        // group ends with it.
        while (m_pos < m_data.size()) {
            const char c = m_data[m_pos];
            if (c == '{') {
                flushBytes();
                ++m_pos;
                m_stack.push_back(m_st);
                // \* counts only right before a group's first word; opening a new group drops one
                // that is still pending.
                m_pendingStar = false;
            } else if (c == '}') {
                flushBytes();
                ++m_pos;
                endGroup();
            } else if (c == '\\') {
                controlWord();
            } else if (c == '\r' || c == '\n') {
                ++m_pos;
            } else {
                ++m_pos;
                if (m_skip > 0) {
                    --m_skip;
                    continue;
                }
                addByte(c);
            }
        }
        flushBytes();
        flushText();
        // The default font of the file becomes the document's.
        const QString family = m_fonts.value(m_defaultFont);
        if (!family.isEmpty()) {
            QFont f = m_doc->defaultFont();
            f.setFamilies({family});
            m_doc->setDefaultFont(f);
        }
    }

private:
    void endGroup()
    {
        flushText();
        // A font entry whose group closes without ';' is still stored.
        if (m_st.dest == Dest::FontTable && !m_fontName.isEmpty())
            finishFontName();
        // A stray '}' at the top level keeps the current state instead of popping an empty stack.
        if (m_stack.empty())
            return;
        m_st = m_stack.back();
        m_stack.pop_back();
    }

    void controlWord()
    {
        ++m_pos; // backslash
        if (m_pos >= m_data.size())
            return;
        const char c = m_data[m_pos];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++m_pos;
            controlSymbol(c);
            return;
        }
        const int start = int(m_pos);
        // Letters make the word, an optional '-' and digits its parameter, and a single following
        // space is a delimiter that is consumed. Example: \fs21 gives the word fs with parameter
        // 21.
        while (m_pos < m_data.size() && std::isalpha(static_cast<unsigned char>(m_data[m_pos])))
            ++m_pos;
        const QByteArray word = m_data.mid(start, m_pos - start);
        bool hasParam = false;
        int param = 0;
        const int numStart = int(m_pos);
        if (m_pos < m_data.size() && (m_data[m_pos] == '-' || std::isdigit(static_cast<unsigned char>(m_data[m_pos])))) {
            ++m_pos;
            while (m_pos < m_data.size() && std::isdigit(static_cast<unsigned char>(m_data[m_pos])))
                ++m_pos;
            // A '-' without digits fails toInt, which leaves hasParam false and param 0.
            param = m_data.mid(numStart, m_pos - numStart).toInt(&hasParam);
        }
        if (m_pos < m_data.size() && m_data[m_pos] == ' ')
            ++m_pos;
        if (word != "u" && m_skip > 0) {
            // a control word stands for one skipped character after \u
            --m_skip;
            return;
        }
        apply(word, hasParam, param);
    }

    void controlSymbol(char c)
    {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            if (m_skip > 0) {
                --m_skip;
                return;
            }
            addByte(c);
            return;
        case '\'': {
            // \'hh gives one byte, which takes the same byte path as raw text, so bytes above 0x7F
            // collect and are decoded together.
            const QByteArray hex = m_data.mid(m_pos, 2);
            m_pos += 2;
            if (m_skip > 0) {
                --m_skip;
                return;
            }
            bool ok = false;
            // Invalid hex adds nothing, but its two characters are already consumed.
            const int v = hex.toInt(&ok, 16);
            if (ok)
                addByte(char(v));
            return;
        }
        case '*':
            m_pendingStar = true;
            return;
        case '~':
            addChar(QChar::Nbsp);
            return;
        case '\n':
        // A backslash before a raw line break counts as a paragraph break.
        case '\r':
            apply("par", false, 0);
            return;
        default:
            return; // \- \_ \| \: and the like
        }
    }

    void apply(const QByteArray &w, bool hasParam, int p)
    {
        // An optional destination that is not one of the two tables is skipped whole, whatever its
        // first word.
        if (m_pendingStar) {
            m_pendingStar = false;
            if (w != "fonttbl" && w != "colortbl") {
                m_st.dest = Dest::Skip;
                return;
            }
        }
        if (w == "fonttbl") {
            m_st.dest = Dest::FontTable;
        } else if (w == "colortbl") {
            m_st.dest = Dest::ColourTable;
            // No colour is pending, so a ';' before any channel word, as at the table's start,
            // records an invalid entry that keeps index 0 for the auto colour.
            m_red = m_green = m_blue = 0;
            m_colourSet = false;
        } else if (w == "stylesheet" || w == "info" || w == "pict" || w == "header" || w == "footer"
                   || w == "headerl" || w == "headerr" || w == "footerl" || w == "footerr" || w == "object"
                   || w == "fldinst" || w == "themedata" || w == "colorschememapping" || w == "latentstyles"
                   || w == "datastore" || w == "listtable" || w == "listoverridetable" || w == "rsidtbl"
                   || w == "generator" || w == "xmlnstbl" || w == "mmathPr" || w == "filetbl") {
            // These destinations hold no document text; Skip lives in the group state, so their
            // closing brace ends it.
            m_st.dest = Dest::Skip;
        } else if (m_st.dest == Dest::ColourTable) {
            // Inside the colour table only the three channel words matter; the entry is recorded
            // at its ';'.
            if (w == "red")
                m_red = p, m_colourSet = true;
            else if (w == "green")
                m_green = p, m_colourSet = true;
            else if (w == "blue")
                m_blue = p, m_colourSet = true;
        } else if (w == "f") {
            if (m_st.dest == Dest::FontTable) {
                // A new \f inside the table first stores a previous name that lacked its ';'.
                if (!m_fontName.isEmpty())
                    finishFontName();
                m_fontNumber = p;
            } else {
                m_st.font = p;
            }
        } else if (w == "u") {
            // font names may be written with \u as well
            addChar(QChar(char16_t(p < 0 ? p + 65536 : p)));
            // The next ucSkip characters or control words are the fallback text for readers
            // without Unicode and are dropped.
            m_skip = m_st.ucSkip;
        } else if (w == "uc") {
            m_st.ucSkip = p;
        } else if (m_st.dest != Dest::Text) {
            // other words of the tables change nothing here
        } else if (w == "par") {
            flushText();
            // Pending text is inserted with its own format before the new block starts.
            m_cursor.insertBlock();
        } else if (w == "line") {
            addChar(QChar::LineSeparator);
        } else if (w == "tab") {
            addChar(u'\t');
        } else if (w == "b") {
            m_st.bold = !hasParam || p != 0;
        } else if (w == "i") {
            m_st.italic = !hasParam || p != 0;
        } else if (w == "ul") {
            m_st.underline = !hasParam || p != 0;
        } else if (w == "ulnone") {
            m_st.underline = false;
        } else if (w == "fs") {
            // \fs0 or a negative size falls back to 24 half points, which is 12 pt.
            m_st.halfPoints = p > 0 ? p : 24;
        } else if (w == "cf") {
            m_st.colour = p;
        } else if (w == "plain") {
            const Dest d = m_st.dest;
            const int uc = m_st.ucSkip;
            m_st = GroupState{};
            m_st.dest = d;
            m_st.ucSkip = uc;
        } else if (w == "deff") {
            m_defaultFont = p;
        } else if (w == "emdash") {
            addChar(QChar(0x2014));
        } else if (w == "endash") {
            addChar(QChar(0x2013));
        } else if (w == "bullet") {
            addChar(QChar(0x2022));
        } else if (w == "lquote") {
            addChar(QChar(0x2018));
        } else if (w == "rquote") {
            addChar(QChar(0x2019));
        } else if (w == "ldblquote") {
            addChar(QChar(0x201C));
        } else if (w == "rdblquote") {
            addChar(QChar(0x201D));
        }
    }

    void addByte(char c)
    {
        if (m_st.dest == Dest::Skip)
            return;
        // An ASCII byte first flushes the collected high bytes, so the decoded text keeps its
        // order.
        if (static_cast<unsigned char>(c) < 0x80) {
            flushBytes();
            addChar(QChar(char16_t(static_cast<unsigned char>(c))));
        } else {
            m_bytes += c;
        }
    }

    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        const QString s = m_decoder.decode(m_bytes);
        m_bytes.clear();
        for (QChar ch : s)
            addChar(ch);
    }

    void addChar(QChar ch)
    {
        switch (m_st.dest) {
        case Dest::Skip:
            return;
        case Dest::FontTable:
            if (ch == u';')
                finishFontName();
            else
                m_fontName += ch;
            return;
        case Dest::ColourTable:
            if (ch == u';') {
                // A ';' with no channel words stores an invalid colour, and currentFormat ignores
                // invalid entries.
                m_colours << (m_colourSet ? QColor(m_red, m_green, m_blue) : QColor());
                m_red = m_green = m_blue = 0;
                m_colourSet = false;
            }
            return;
        case Dest::Text:
            break;
        }
        const QTextCharFormat f = currentFormat();
        // Text collects while the format stays the same and is inserted in one piece when it
        // changes.
        if (!m_text.isEmpty() && f != m_textFormat)
            flushText();
        m_textFormat = f;
        m_text += ch;
    }

    void finishFontName()
    {
        // A name seen before any \f number is dropped.
        if (m_fontNumber >= 0)
            m_fonts.insert(m_fontNumber, m_fontName.trimmed());
        m_fontName.clear();
    }

    QTextCharFormat currentFormat() const
    {
        QTextCharFormat f;
        // Font -1 means the \deff font; a number missing from the table leaves the family unset.
        const int fontNo = m_st.font >= 0 ? m_st.font : m_defaultFont;
        const QString family = m_fonts.value(fontNo);
        if (!family.isEmpty())
            f.setFontFamilies({family});
        f.setFontPointSize(m_st.halfPoints / 2.0);
        f.setFontWeight(m_st.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(m_st.italic);
        f.setFontUnderline(m_st.underline);
        // Colour 0 and numbers past the end of the table leave the foreground unset.
        if (m_st.colour > 0 && m_st.colour < m_colours.size() && m_colours[m_st.colour].isValid())
            f.setForeground(m_colours[m_st.colour]);
        return f;
    }

    void flushText()
    {
        flushBytes();
        if (m_text.isEmpty())
            return;
        m_cursor.insertText(m_text, m_textFormat);
        m_text.clear();
    }

    // Only a reference is kept, so the data must outlive the reader; rtfToDocument's argument
    // does.
    const QByteArray &m_data;
    qsizetype m_pos = 0;
    QTextDocument *m_doc;
    QTextCursor m_cursor;
    QStringDecoder m_decoder;
    GroupState m_st;
    std::vector<GroupState> m_stack;
    bool m_pendingStar = false;
    int m_skip = 0;
    QByteArray m_bytes;
    QString m_text;
    QTextCharFormat m_textFormat;
    QHash<int, QString> m_fonts;
    int m_fontNumber = -1;
    QString m_fontName;
    int m_defaultFont = 0;
    QList<QColor> m_colours;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colourSet = false;
};

} // namespace

bool rtfToDocument(const QByteArray &rtf, QTextDocument *doc)
{
    doc->clear();
    // Whitespace may come before {\rtf; anything else leaves the document cleared and empty.
    if (!rtf.trimmed().startsWith("{\\rtf"))
        return false;
    RtfReader reader(rtf, doc);
    reader.run();
    return true;
}

} // namespace jxc
