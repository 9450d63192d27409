#include "common/services.h"

#include <QByteArray>
#include <QStringEncoder>

#include <iconv.h>

namespace jxc {

namespace {

// Text in the Chinese ANSI code page (936). Characters the code page lacks become '?',
// as the Windows conversion does.
QByteArray toGbk(const QString &text)
{
    QStringEncoder encoder("GBK");
    if (encoder.isValid())
        return encoder.encode(text);

    // Qt without ICU knows only the UTF encodings; glibc's iconv always has GBK.
    QByteArray out;
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == iconv_t(-1))
        return text.toLatin1();
    for (const uint cp : text.toUcs4()) {
        QByteArray in = QString::fromUcs4(reinterpret_cast<const char32_t *>(&cp), 1).toUtf8();
        char buf[8];
        char *inPtr = in.data();
        size_t inLeft = size_t(in.size());
        char *outPtr = buf;
        size_t outLeft = sizeof buf;
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1))
            out.append('?');
        else
            out.append(buf, int(sizeof buf - outLeft));
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

// Level-1 GB2312 characters are ordered by pinyin, so ranges of codes give the initial.
struct InitialRange {
    char initial;
    int first;
    int last;
};

constexpr InitialRange kRanges[] = {
    {'A', 0xB0A1, 0xB0C4}, {'B', 0xB0C5, 0xB2C0}, {'C', 0xB2C1, 0xB4ED}, {'D', 0xB4EE, 0xB6E9},
    {'E', 0xB6EA, 0xB7A1}, {'F', 0xB7A2, 0xB8C0}, {'G', 0xB8C1, 0xB9FD}, {'H', 0xB9FE, 0xBBF6},
    {'J', 0xBBF7, 0xBFA5}, {'K', 0xBFA6, 0xC0AB}, {'L', 0xC0AC, 0xC2E7}, {'M', 0xC2E8, 0xC4C2},
    {'N', 0xC4C3, 0xC5B5}, {'O', 0xC5B6, 0xC5BD}, {'P', 0xC5BE, 0xC6D9}, {'Q', 0xC6DA, 0xC8BA},
    {'R', 0xC8BB, 0xC8F5}, {'S', 0xC8F6, 0xCBF9}, {'T', 0xCBFA, 0xCDD9}, {'W', 0xCDDA, 0xCEF3},
    {'X', 0xCEF4, 0xD188}, {'Y', 0xD189, 0xD4D0}, {'Z', 0xD4D1, 0xD7F9},
};

char initialOf(int code)
{
    for (const InitialRange &r : kRanges)
        if (code >= r.first && code <= r.last)
            return r.initial;
    return 0;
}

} // namespace

QString getPyJm(const QString &text)
{
    const QByteArray bytes = toGbk(text);
    QString result;
    for (int i = 0; i < bytes.size();) {
        const uchar b = uchar(bytes[i]);
        if (b >= '0' && b <= '9') {
            result += QChar(b);
            ++i;
        } else if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) {
            result += QChar(b).toUpper();
            ++i;
        } else if (b < 0x80 && i + 1 < bytes.size() && uchar(bytes[i + 1]) >= 0x80) {
            // A blank or a sign before a Chinese character goes alone: it must not take
            // half of that character with it and put the rest of the name out of step.
            ++i;
        } else {
            // Any other byte takes the next byte with it ("A-B" gives "A").
            const uchar low = i + 1 < bytes.size() ? uchar(bytes[i + 1]) : 0;
            if (const char c = initialOf(b * 256 + low))
                result += QLatin1Char(c);
            i += 2;
        }
    }
    return result;
}

} // namespace jxc
