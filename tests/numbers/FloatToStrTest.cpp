/*
 * Fixes the text form of floating point numbers: 15 significant digits, trailing zeros dropped,
 * and scientific form outside a middle range of sizes. A table of values drives the formatting
 * test, a second test parses texts and formats them again, and the last covers whole numbers.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "platform/numbers/Conversions.h"

namespace {

using platform::FloatToStr;
using platform::FormatSettings;

struct Row {
    const char* name;
    long double value;
    char separator;
    const char* expected;
};

const Row kRows[] = {
    {"zero", 0.0L, '.', "0"},
    {"negative zero", -0.0L, '.', "0"},
    {"whole", 5000.0L, '.', "5000"},
    {"negative whole", -1000.0L, '.', "-1000"},
    {"fraction", 0.5L, '.', "0.5"},
    {"rounded up in the 15th digit", 3386.666666666666666L, '.', "3386.66666666667"},
    {"rounded down in the 15th digit", 3333.333333333333333L, '.', "3333.33333333333"},
    {"trailing zeros dropped after rounding", 2.0000000000000001L, '.', "2"},
    {"smallest plain", 0.0001L, '.', "0.0001"},
    {"just below the smallest plain", 0.00009999L, '.', "9.999E-5"},
    {"largest plain", 999999999999999.0L, '.', "999999999999999"},
    {"rounds up into scientific", 999999999999999.9L, '.', "1E15"},
    {"ten to the fifteenth", 1e15L, '.', "1E15"},
    {"scientific with fraction", 1.5e20L, '.', "1.5E20"},
    {"negative scientific", -1.25e-7L, '.', "-1.25E-7"},
    {"scientific rounded to 15 digits", 1.234567890123456789e30L, '.', "1.23456789012346E30"},
    {"largest finite", LDBL_MAX, '.', "1.18973149535723E4932"},
    {"smallest subnormal", LDBL_TRUE_MIN, '.', "3.64519953188247E-4951"},
    {"comma plain", 3333.333333333333333L, ',', "3333,33333333333"},
    {"comma small", 0.0001L, ',', "0,0001"},
    {"comma scientific", 1.5e20L, ',', "1,5E20"},
    {"comma whole has no separator", 1000000.0L, ',', "1000000"},
};

TEST(FloatToStr, GeneralFormatWithFifteenDigits) {
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FloatToStr(row.value, FormatSettings{row.separator}), row.expected);
    }
}

TEST(FloatToStr, FifteenDigitTextsSurviveARoundTrip) {
    const FormatSettings dot;
    // No text has more than 15 significant digits, so formatting has nothing to round away and
    // must return the same characters.
    for (const char* text : {"0.2", "142.857142857143", "123456789012345", "1.00000000000001",
                             "0.000123456789012345", "9.87654321098765E-300", "1E-5"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(FloatToStr(platform::StrToFloat(text, dot), dot), text);
    }
}

TEST(IntToStr, WritesDecimalWithSign) {
    EXPECT_EQ(platform::IntToStr(0), "0");
    EXPECT_EQ(platform::IntToStr(-1000), "-1000");
    EXPECT_EQ(platform::IntToStr(255), "255");
    // The lowest 64-bit value is written as a subtraction because 9223372036854775808 does not fit
    // a long long literal. Its sign cannot simply be flipped while converting, as the positive
    // value would overflow.
    EXPECT_EQ(platform::IntToStr(-9223372036854775807LL - 1), "-9223372036854775808");
}

}  // namespace
