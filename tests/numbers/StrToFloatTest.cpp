/*
 * Checks how StrToFloat reads text under a given decimal separator: accepted text must give an
 * exact long double, and rejected text must throw EConvertError with a message that quotes it. Two
 * tables carry most of the cases; each row brings its own separator, from which the loop builds
 * the FormatSettings for that call. The sign of zero and the message for empty text have tests of
 * their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/numbers/Conversions.h"

namespace {

using platform::EConvertError;
using platform::FormatSettings;
using platform::StrToFloat;

const FormatSettings kDot{'.'};
const FormatSettings kComma{','};

struct Accepted {
    const char* text;
    char separator;
    long double expected;
};

// Expected values are compiler-rounded literals: the nearest long double, as the reader
// must give.
const Accepted kAccepted[] = {
    {"0.2", '.', 0.2L},
    {"0.3", '.', 0.3L},
    {"1.003", '.', 1.003L},
    {"0.063", '.', 0.063L},
    {"1", '.', 1.0L},
    {"  7  ", '.', 7.0L},
    {"+2.5", '.', 2.5L},
    {"-2.5e-1", '.', -0.25L},
    {"1e3", '.', 1000.0L},
    {"1E+3", '.', 1000.0L},
    {"5.", '.', 5.0L},
    {".5", '.', 0.5L},
    {"0.1000000000000000000000000000001", '.', 0.1000000000000000000000000000001L},
    {"1e-4951", '.', 0.0L},  // below the smallest subnormal: rounds to zero
    {"3.6451995318824746025e-4951", '.', 3.6451995318824746025e-4951L},  // smallest subnormal
    {"1.18973149535723176502e4932", '.', 1.18973149535723176502e4932L},  // largest finite
    {"0,2", ',', 0.2L},
    {" -1,5E2 ", ',', -150.0L},
};

// The rows at the limits assume the 80-bit extended format. Its smallest subnormal is about
// 3.645e-4951, so 1e-4951 lies below half of that and rounds to zero.
TEST(StrToFloat, GivesTheNearestDoubleExtendedValue) {
    for (const auto& row : kAccepted) {
        SCOPED_TRACE(std::string("text '") + row.text + "' separator " + row.separator);
        const long double got = StrToFloat(row.text, FormatSettings{row.separator});
        // Compared without a tolerance, so a result one unit off in the last place fails.
        EXPECT_EQ(got, row.expected);
    }
}

TEST(StrToFloat, NegativeZeroKeepsItsSign) {
    const long double zero = StrToFloat("-0", kDot);
    EXPECT_EQ(zero, 0.0L);
    // -0.0 == 0.0 holds, so the comparison above would pass for a lost sign too; only the sign bit
    // tells them apart.
    EXPECT_TRUE(std::signbit(zero));
}

struct Rejected {
    const char* text;
    char separator;
    // Shown only in the failure trace; the expected message does not depend on it.
    const char* why;
};

const Rejected kRejected[] = {
    {"", '.', "empty"},
    {" ", '.', "spaces only"},
    {"abc", '.', "letters"},
    {"1,5", '.', "comma in a dot locale"},
    {"0.2", ',', "dot in a comma locale"},
    {"1,000.5", '.', "thousands separator"},
    {"1e", '.', "exponent without digits"},
    {"1e+", '.', "exponent sign without digits"},
    {".", '.', "separator without digits"},
    {"+", '.', "sign only"},
    {"-.e1", '.', "no mantissa digits"},
    {"1 2", '.', "inner space"},
    {"- 1", '.', "space after the sign"},
    {"1 e3", '.', "space before the exponent"},
    {"0x10", '.', "hex"},
    {"inf", '.', "infinity"},
    {"nan", '.', "not a number"},
    {"\t1", '.', "tab is not a space"},
    {"1.5.", '.', "two separators"},
    {"++1", '.', "two signs"},
    {"1e5000", '.', "beyond the range of long double"},
    {"-1e5000", '.', "beyond the range, negative"},
    {"1.2e3.4", '.', "fractional exponent"},
};

TEST(StrToFloat, RejectsTextOutsideTheGrammarNamingIt) {
    for (const auto& row : kRejected) {
        SCOPED_TRACE(std::string(row.why) + ": '" + row.text + "'");
        try {
            StrToFloat(row.text, FormatSettings{row.separator});
            // Records the failure without leaving the test, so the remaining rows still run.
            ADD_FAILURE() << "accepted";
        } catch (const EConvertError& e) {
            // Spaces are quoted as given, and a number out of range such as 1e5000 gets the same
            // wording as a syntax error.
            EXPECT_EQ(e.Message(), std::string("'") + row.text + "' is not a valid floating point value");
        }
    }
}

TEST(StrToFloat, EmptyTextGivesTwoQuotes) {
    try {
        StrToFloat("", kComma);
        FAIL() << "accepted";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'' is not a valid floating point value");
    }
}

}  // namespace
