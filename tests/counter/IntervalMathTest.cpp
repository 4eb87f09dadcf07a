/*
 * Checks the arithmetic between a typed number of seconds, a timer interval and the counter's
 * readout. Typed text goes through StrToFloat into a long double, which is either scaled to whole
 * milliseconds for the timer or used to divide the elapsed milliseconds for display. The expected
 * values depend on the 64-bit significand of the x87 extended format, so a long double of another
 * width would change several of them. The floating-point failures must surface as distinct
 * exceptions.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "counter/IntervalMath.h"
#include "platform/core/Exceptions.h"
#include "platform/numbers/Conversions.h"

namespace {

using counter::CounterQuotient;
using counter::CounterReadout;
using counter::ElapsedMilliseconds;
using counter::TimerIntervalFromSeconds;
using platform::FormatSettings;
using platform::StrToFloat;

const FormatSettings kDot{'.'};

// Each row goes from the typed text, as a tick reads it, to the interval handed to the timer.
TEST(TimerIntervalFromSeconds, TypedTextGivesTheTruncatedDoubleExtendedProduct) {
    struct Row {
        const char* text;
        std::uint32_t interval;
    };
    const Row rows[] = {
        {"0.2", 200u},
        {"0.3", 300u},
        {"1", 1000u},
        {"1.003", 1002u},  // nearest value lies below 1.003, product stays below 1003
        {"0.063", 62u},
        {"0.001", 0u},
        {"0.0001", 0u},
        {"0", 0u},
        {"-0", 0u},
        {"-1", 4294966296u},  // 2^32 - 1000
        {"2147483.6475", 2147483647u},   // largest product that fits
        {"-2147483.6485", 2147483648u},  // smallest product that fits: -2^31
        {"2147483.648", 2147483647u},    // lies just below 2^31 ms, so it still fits
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(TimerIntervalFromSeconds(StrToFloat(row.text, kDot)), row.interval);
    }
}

TEST(TimerIntervalFromSeconds, ProductOutsideSigned32BitIsAnInvalidOperation) {
    // The product is truncated before the range check: 2147483.6485 gives 2147483648.5, cut to
    // 2147483648, one above the largest signed value. The last text lies far outside double but
    // still fits a long double, so it fails at the conversion to an integer.
    for (const char* text : {"2147483.6485", "-2147483.6495", "1e30", "-1e4000"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(TimerIntervalFromSeconds(StrToFloat(text, kDot)), platform::EInvalidOp);
    }
    // Here the multiplication by 1000 itself leaves the long double range, so the error is an
    // overflow and not an invalid operation.
    EXPECT_THROW(TimerIntervalFromSeconds(std::numeric_limits<long double>::max()),
                 platform::EOverflow);
}

TEST(CounterReadout, ElapsedOverTypedSeconds) {
    struct Row {
        std::int32_t elapsed_ms;
        const char* text;
        const char* readout;
    };
    // Milliseconds are divided by seconds without converting units: 1000 over 0.2 reads 5000. The
    // readout keeps at most 15 significant digits, as in 3386.66666666667, and turns to exponent
    // form for a result as small as 0.00001.
    const Row rows[] = {
        {1000, "0.2", "5000"},
        {1015, "0.2", "5075"},
        {1000, "0.3", "3333.33333333333"},
        {1016, "0.3", "3386.66666666667"},
        {1000, "7", "142.857142857143"},
        {1000, "0.001", "1000000"},
        {1, "100000", "1E-5"},
        {1000, "-1", "-1000"},
        {0, "0.2", "0"},
        {-5, "1", "-5"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.elapsed_ms) + " ms over " + row.text);
        EXPECT_EQ(CounterReadout(row.elapsed_ms, StrToFloat(row.text, kDot), kDot), row.readout);
    }
}

TEST(CounterReadout, UsesTheUsersSeparatorBothWays) {
    const FormatSettings comma{','};
    EXPECT_EQ(CounterReadout(1000, StrToFloat("0,3", comma), comma), "3333,33333333333");
    EXPECT_THROW(StrToFloat("0.2", comma), platform::EConvertError);
}

TEST(CounterQuotient, ZeroSecondsRaiseInsteadOfInfinity) {
    for (const char* text : {"0", "0.0", "-0"}) {
        SCOPED_TRACE(text);
        const long double seconds = StrToFloat(text, kDot);
        try {
            CounterQuotient(1000, seconds);
            ADD_FAILURE() << "no exception";
        } catch (const platform::EZeroDivide& e) {
            EXPECT_EQ(e.Message(), "Floating point division by zero");
        }
        // Zero over zero has no defined quotient, so it is an invalid operation, unlike 1000 over
        // zero above.
        try {
            CounterQuotient(0, seconds);
            ADD_FAILURE() << "no exception";
        } catch (const platform::EInvalidOp& e) {
            EXPECT_EQ(e.Message(), "Invalid floating point operation");
        }
    }
}

TEST(CounterQuotient, KeepsDoubleExtendedPrecision) {
    // 1000 over the nearest 64-bit-significand value of 0.3, rounded to 64 significant bits,
    // worked out by hand in exact fractions. In double it would be 3333.3333333333335.
    EXPECT_EQ(CounterQuotient(1000, 0.3L), 0xd055555555555555p-52L);
    // The quotient would be 1e4933, beyond the largest long double of about 1.19e4932.
    EXPECT_THROW(CounterQuotient(1000, 1e-4930L), platform::EOverflow);
}

TEST(ElapsedMilliseconds, WrapsLikeSigned32BitClockReadings) {
    EXPECT_EQ(ElapsedMilliseconds(1500, 500), 1000);
    EXPECT_EQ(ElapsedMilliseconds(500, 1500), -1000);
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    // From kMax - 900 it takes 900 steps to kMax, one more to wrap to kMin and 99 beyond it: 1000
    // in all.
    EXPECT_EQ(ElapsedMilliseconds(kMin + 99, kMax - 900), 1000);
    // The true distance is 2^32 - 1, which reads as -1 in 32 bits; spans of 2^31 ms or more come
    // out negative.
    EXPECT_EQ(ElapsedMilliseconds(kMax, kMin), -1);
}

}  // namespace
