/*
 * Checks three helpers from db/number_text.h (numberText, roundDecimal and normalizeDateText).
 * Each is run over a table of inputs, or a list of calls, against the exact result expected.
 */
#include "db/number_text.h"

#include <gtest/gtest.h>

using namespace jxc;

TEST(NumberText, WritesAtMostFifteenDigitsWithoutTrailingZeros)
{
    // numberText keeps up to 15 significant digits and drops trailing zeros. 10.0 / 3 prints as 3
    // followed by fourteen threes. 0.1 + 0.2 prints as 0.3 because its binary noise lies past the
    // fifteenth digit. 1e20 and 1e-5 are written out in full, with no exponent.
    const struct {
        double v;
        const char *text;
    } cases[] = {
        {800, "800"},       {3.3333, "3.3333"},     {10.0 / 3, "3.33333333333333"}, {-0.5, "-0.5"},
        {0.1 + 0.2, "0.3"}, {1e-5, "0.00001"},      {123456789012.5, "123456789012.5"}, {0, "0"},
        {1e20, "100000000000000000000"},            {-2.675, "-2.675"},             {0.0001, "0.0001"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(numberText(c.v), QString::fromLatin1(c.text)) << c.v;
}

TEST(RoundDecimal, RoundsTheDecimalValueNotTheBinaryOne)
{
    // roundDecimal works on the decimal value. 9.99995 to four places carries up to 10, and
    // 0.00004 to four places becomes 0. Half-even sends 2.5 down to 2 and 3.5 up to 4.
    const struct {
        double v;
        int digits;
        RoundMode mode;
        double want;
    } cases[] = {
        {2.675, 2, RoundMode::HalfAwayFromZero, 2.68},   // the double is 2.67499999...
        {1.00005, 4, RoundMode::HalfAwayFromZero, 1.0001},
        {-1.00005, 4, RoundMode::HalfAwayFromZero, -1.0001},
        {2.5, 0, RoundMode::HalfEven, 2},
        {3.5, 0, RoundMode::HalfEven, 4},
        {0.125, 2, RoundMode::HalfEven, 0.12},
        {0.135, 2, RoundMode::HalfEven, 0.14},
        {3.33383333, 2, RoundMode::HalfEven, 3.33},
        {9.99995, 4, RoundMode::HalfAwayFromZero, 10},
        {0.00004, 4, RoundMode::HalfAwayFromZero, 0},
        {123.4, 4, RoundMode::HalfAwayFromZero, 123.4},
    };
    for (const auto &c : cases)
        EXPECT_EQ(roundDecimal(c.v, c.digits, c.mode), c.want) << c.v << " to " << c.digits;
}

TEST(NormalizeDateText, AcceptsIsoAndUsForms)
{
    EXPECT_EQ(normalizeDateText(QStringLiteral("2024-3-5")), QStringLiteral("2024-03-05"));
    EXPECT_EQ(normalizeDateText(QStringLiteral("3/15/2024")), QStringLiteral("2024-03-15"));
    EXPECT_EQ(normalizeDateText(QStringLiteral("2024-03-05 8:05:09")), QStringLiteral("2024-03-05 08:05:09"));
    EXPECT_EQ(normalizeDateText(QStringLiteral("not a date")), QStringLiteral("not a date"));
    // February 30 is not a real date, so the text comes back unchanged, the same as for text that
    // is no date at all.
    EXPECT_EQ(normalizeDateText(QStringLiteral("2024-02-30")), QStringLiteral("2024-02-30"));
}
