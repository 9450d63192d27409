#pragma once

#include <QString>

namespace jxc {

// A number as the system shows it in text: "." as separator, at most 15 significant
// digits, no trailing zeros, never an exponent ("800", "3.3333", "-0.5").
QString numberText(double v);
QString numberText(qint64 v);
// The same text as ASCII into `out`, which has room for kNumberChars; returns its length
// (for writers that build bytes, without a string per number).
constexpr int kNumberChars = 352;
int numberChars(double v, char *out);
int numberChars(qint64 v, char *out);

enum class RoundMode { HalfAwayFromZero, HalfEven };

// Rounds to `digits` decimals on the decimal value the double stands for (its 15
// significant digits), so 2.675 rounds to 2.68 although the double is 2.67499999...
double roundDecimal(double v, int digits, RoundMode mode);

// Parses a whole "yyyy-M-d[ h:m:s]" or "M/d/yyyy" text into "yyyy-MM-dd[ hh:mm:ss]";
// returns the input unchanged when it is no date.
QString normalizeDateText(const QString &text);
// The same, telling whether the text is a real date (and time); `normalized` is set only then.
bool parseDateText(const QString &text, QString &normalized);

} // namespace jxc
