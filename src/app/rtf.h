#pragma once

#include <QByteArray>

class QTextDocument;

namespace jxc {

// The notes file as RTF that word processors open. The subset written and read:
// paragraphs and line breaks, font family, font size, colour, bold, italic, underline;
// text outside ASCII as \uN? escapes. Reading skips what it does not know (pictures,
// style sheets, document information) and keeps the text.
QByteArray documentToRtf(const QTextDocument &doc);
// False when the data is not RTF; the document is left empty then.
bool rtfToDocument(const QByteArray &rtf, QTextDocument *doc);

} // namespace jxc
