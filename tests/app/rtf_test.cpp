// The notes file format: what the writer puts out and what the reader takes in.
#include "app/rtf.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace jxc;

namespace {

// One span of text with its format; size is in points, an invalid colour leaves the foreground
// unset and an empty family leaves the font families unset.
struct Run {
    QString text;
    bool bold = false, italic = false, underline = false;
    int size = 12;
    QColor colour; // invalid: default
    QString family;
};

// Foreground and families are set only when the run gives them, so describe() shows "-" and an
// empty family for the other runs.
QTextCharFormat formatOf(const Run &r)
{
    QTextCharFormat f;
    f.setFontWeight(r.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(r.italic);
    f.setFontUnderline(r.underline);
    f.setFontPointSize(r.size);
    if (r.colour.isValid())
        f.setForeground(r.colour);
    if (!r.family.isEmpty())
        f.setFontFamilies({r.family});
    return f;
}

// Paragraphs of runs; a run text "\n" starts a new paragraph.
void build(QTextDocument &doc, const QList<Run> &runs)
{
    // The default font does not enter the runs' own formats: a run without a family still has no
    // fontFamilies(), which roundTrip() has to allow for.
    QFont base(QStringLiteral("宋体"));
    base.setPointSize(12);
    doc.setDefaultFont(base);
    QTextCursor c(&doc);
    for (const Run &r : runs) {
        // Two "\n" runs in a row leave an empty paragraph between the texts around them.
        if (r.text == u"\n")
            c.insertBlock();
        else
            c.insertText(r.text, formatOf(r));
    }
}

// Every character's text and format, to compare two documents.
QStringList describe(const QTextDocument &doc)
{
    QStringList out;
    // One line per character, so a mismatch names the very character; the "¶" after each block
    // puts paragraph splits into the comparison too.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            // "-" when no foreground brush was set, else the "#rrggbb" name, so an unset colour
            // and an explicit black compare as different.
            const QString colour = cf.foreground().style() == Qt::NoBrush ? QStringLiteral("-") : cf.foreground().color().name();
            for (QChar ch : f.text())
                out << QStringLiteral("%1 b%2 i%3 u%4 s%5 %6 %7")
                           .arg(ch)
                           .arg(cf.fontWeight() >= QFont::DemiBold)
                           .arg(cf.fontItalic())
                           .arg(cf.fontUnderline())
                           .arg(cf.fontPointSize())
                           .arg(colour, cf.fontFamilies().toStringList().value(0));
        }
        out << QStringLiteral("¶");
    }
    return out;
}

} // namespace

class RtfTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void writesPlainAsciiThatWordProcessorsRead();
    void readsWhatOtherProgramsWrite_data();
    void readsWhatOtherProgramsWrite();
    void rejectsWhatIsNotRtf();
};

void RtfTest::roundTrip_data()
{
    // Runs are given positionally: text, bold, italic, underline, size, colour, family; {"小",
    // false, false, false, 9, red} is a 9-point red run.
    QTest::addColumn<QList<Run>>("runs");
    const QColor red(Qt::red), blue(0, 0, 255), teal(0, 128, 128);
    QTest::newRow("plain") << QList<Run>{{QStringLiteral("hello")}};
    QTest::newRow("chinese") << QList<Run>{{QStringLiteral("今天进货五十件，明天结算。")}};
    QTest::newRow("bold italic underline")
        << QList<Run>{{QStringLiteral("粗"), true}, {QStringLiteral("斜"), false, true}, {QStringLiteral("线"), false, false, true},
                      {QStringLiteral("全"), true, true, true}};
    QTest::newRow("sizes and colours")
        << QList<Run>{{QStringLiteral("小"), false, false, false, 9, red}, {QStringLiteral("大"), false, false, false, 36, blue},
                      {QStringLiteral("同色"), true, false, false, 14, red}, {QStringLiteral("再一色"), false, false, false, 12, teal}};
    QTest::newRow("paragraphs")
        << QList<Run>{{QStringLiteral("一")}, {QStringLiteral("\n")}, {QStringLiteral("\n")}, {QStringLiteral("三")}};
    // Backslashes, braces and text that looks like control words must come back as plain
    // characters, not as formatting.
    QTest::newRow("characters RTF itself uses")
        << QList<Run>{{QStringLiteral("a\\b{c}d \\par {\\b x}")}};
    QTest::newRow("outside the basic plane") << QList<Run>{{QStringLiteral("笑😀脸𠀀")}};
    QTest::newRow("tabs and line breaks")
        << QList<Run>{{QStringLiteral("a\tb") + QChar(QChar::LineSeparator) + QStringLiteral("c")}};
    QTest::newRow("fonts") << QList<Run>{{QStringLiteral("黑体字"), false, false, false, 12, {}, QStringLiteral("黑体")},
                                         {QStringLiteral("serif"), false, false, false, 12, {}, QStringLiteral("DejaVu Serif")}};
}

void RtfTest::roundTrip()
{
    QFETCH(QList<Run>, runs);
    QTextDocument doc;
    build(doc, runs);
    const QByteArray rtf = documentToRtf(doc);
    QTextDocument back;
    QVERIFY(rtfToDocument(rtf, &back));
    QCOMPARE(back.toPlainText(), doc.toPlainText());
    // Lines for runs without a family end in a space from the empty last field; only those get the
    // font name the writer adds, while the "¶" lines stay as they are.
    QStringList want = describe(doc);
    QStringList got = describe(back);
    // the writer names the default font where the text had none
    for (QString &line : want)
        if (line.endsWith(u' '))
            line += QStringLiteral("宋体");
    QCOMPARE(got, want);
    // and writing the read document again gives the same file
    QCOMPARE(documentToRtf(back), rtf);
}

void RtfTest::writesPlainAsciiThatWordProcessorsRead()
{
    QTextDocument doc;
    build(doc, {{QStringLiteral("便签"), true, false, false, 16, QColor(Qt::red)}, {QStringLiteral("\n")}, {QStringLiteral("x")}});
    const QByteArray rtf = documentToRtf(doc);
    QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1"));
    QVERIFY(rtf.trimmed().endsWith('}'));
    int depth = 0;
    for (int i = 0; i < rtf.size(); ++i) {
        const char ch = rtf[i];
        QVERIFY(static_cast<unsigned char>(ch) < 0x80);
        // Skipping the byte after a backslash keeps "\{", "\}" and "\\" out of the brace count.
        if (ch == '\\') {
            ++i; // an escaped brace does not count
            continue;
        }
        depth += ch == '{' ? 1 : ch == '}' ? -1 : 0;
        QVERIFY(depth >= 0);
    }
    QCOMPARE(depth, 0);
    QVERIFY(rtf.contains("{\\fonttbl{\\f0\\fnil\\fcharset134 \\u23435?\\u20307?;}}"));
    // The colour table opens with an empty entry before the first ";", so red is entry 1 and the
    // run uses \cf1.
    QVERIFY(rtf.contains("{\\colortbl;\\red255\\green0\\blue0;}"));
    // \fs counts half points: the 16-point run gives \fs32.
    QVERIFY(rtf.contains("{\\f0\\fs32\\cf1\\b \\u20415?\\u31614?}\\par"));
}

void RtfTest::readsWhatOtherProgramsWrite_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("boldAt"); // a position that is bold, -1 for none
    QTest::newRow("code page bytes with Unicode fallback")
        << QByteArray("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
                      "{\\*\\generator Riched20 10.0;}\\viewkind4\\uc1\\pard\\f0\\fs24\\lang2052 "
                      "\\u20320?\\'ba\\'c3 \\b bold\\b0\\par\r\n}")
        << (QStringLiteral("你好 bold") + QChar(QChar::ParagraphSeparator)) << 3;
    QTest::newRow("skipped destinations")
        << QByteArray("{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}"
                      "{\\*\\unknown hidden}{\\pict\\pngblip 89504e47}visible}")
        << QStringLiteral("visible") << -1;
    QTest::newRow("uc0 and uc2")
        << QByteArray("{\\rtf1\\uc0\\u20320\\u22909 {\\uc2\\u19990??}\\u30028 .}") << QStringLiteral("你好世界.") << -1;
    // \b inside a group ends with the group, \b0 unbolds only "d", and \plain resets for "f";
    // boldAt 1 checks that "b" is bold and "a" is not.
    QTest::newRow("groups keep formats local")
        << QByteArray("{\\rtf1 a{\\b b}c{\\i\\b0 d}\\b e\\plain f}") << QStringLiteral("abcdef") << 1;
    QTest::newRow("symbols") << QByteArray("{\\rtf1 x\\~y\\{\\}\\\\\\tab z\\line w\\emdash}")
                             << (QStringLiteral("x") + QChar(QChar::Nbsp) + QStringLiteral("y{}\\\tz")
                                 + QChar(QChar::LineSeparator) + QStringLiteral("w") + QChar(0x2014))
                             << -1;
}

void RtfTest::readsWhatOtherProgramsWrite()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(int, boldAt);
    QTextDocument doc;
    QVERIFY(rtfToDocument(rtf, &doc));
    // toRawText keeps the paragraph and line separators that toPlainText would turn into "\n".
    QCOMPARE(doc.toRawText(), text);
    // A cursor reports the format of the character before its position: for boldAt 1, position 2
    // reads "b" and position 1 reads "a".
    if (boldAt >= 0) {
        QTextCursor c(&doc);
        c.setPosition(boldAt + 1);
        QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
        c.setPosition(boldAt);
        QVERIFY(c.charFormat().fontWeight() < QFont::DemiBold);
    }
}

void RtfTest::rejectsWhatIsNotRtf()
{
    // Starting with text shows that a failed read empties the document instead of leaving the old
    // content.
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("old"));
    QVERIFY(!rtfToDocument("plain text", &doc));
    QVERIFY(doc.isEmpty());
    QVERIFY(!rtfToDocument(QByteArray(), &doc));
    // a truncated file still gives what it has
    QVERIFY(rtfToDocument("{\\rtf1 abc{\\b de", &doc));
    QCOMPARE(doc.toPlainText(), QStringLiteral("abcde"));
}

QTEST_MAIN(RtfTest)
#include "rtf_test.moc"
