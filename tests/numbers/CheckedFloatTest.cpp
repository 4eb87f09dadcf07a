/*
 * Pins down when checked long double arithmetic returns a value and when it throws. Ordinary
 * results are compared directly, while failing calls go through ExpectRaises as lambdas, which
 * checks both the exception type and its full message. Results too small to represent are let
 * through; infinities, NaNs and values beyond the range are not.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/numbers/CheckedFloat.h"

namespace {

using platform::CheckedDivide;
using platform::CheckedMultiply;
using platform::CheckedTruncToInt32;

// E is named by the caller and F is deduced. An exception of another type is not caught here and
// fails the test.
template <typename E, typename F>
void ExpectRaises(F&& operation, const std::string& message) {
    try {
        operation();
        ADD_FAILURE() << "no exception";
    } catch (const E& e) {
        EXPECT_EQ(e.Message(), message);
    }
}

constexpr const char* kZeroDivide = "Floating point division by zero";
constexpr const char* kInvalidOp = "Invalid floating point operation";
constexpr const char* kOverflow = "Floating point overflow";
const long double kInf = std::numeric_limits<long double>::infinity();
const long double kNaN = std::numeric_limits<long double>::quiet_NaN();

TEST(CheckedDivide, DividesInDoubleExtended) {
    EXPECT_EQ(CheckedDivide(1000.0L, 7.0L), 1000.0L / 7.0L);
    EXPECT_EQ(CheckedDivide(-3.0L, 2.0L), -1.5L);
    EXPECT_EQ(CheckedDivide(0.0L, 5.0L), 0.0L);
}

TEST(CheckedDivide, UnderflowGivesASubnormalOrZeroSilently) {
    EXPECT_EQ(CheckedDivide(LDBL_MIN, 4.0L), LDBL_MIN / 4.0L);
    // A quarter of the smallest subnormal is nearer to zero than to any other value, so it rounds
    // to 0.
    EXPECT_EQ(CheckedDivide(LDBL_TRUE_MIN, 4.0L), 0.0L);
}

TEST(CheckedDivide, RaisesInsteadOfInfinityOrNaN) {
    ExpectRaises<platform::EZeroDivide>([] { CheckedDivide(1.0L, 0.0L); }, kZeroDivide);
    ExpectRaises<platform::EZeroDivide>([] { CheckedDivide(-1000.0L, -0.0L); }, kZeroDivide);
    // Zero over zero is an invalid operation, not a division by zero; that error needs a nonzero
    // dividend.
    ExpectRaises<platform::EInvalidOp>([] { CheckedDivide(0.0L, 0.0L); }, kInvalidOp);
    ExpectRaises<platform::EInvalidOp>([] { CheckedDivide(0.0L, -0.0L); }, kInvalidOp);
    ExpectRaises<platform::EInvalidOp>([] { CheckedDivide(kNaN, 1.0L); }, kInvalidOp);
    // Plain floating point would give 0 here, but an infinite operand is refused in itself.
    ExpectRaises<platform::EInvalidOp>([] { CheckedDivide(1.0L, kInf); }, kInvalidOp);
    ExpectRaises<platform::EOverflow>([] { CheckedDivide(LDBL_MAX, 0.5L); }, kOverflow);
}

TEST(CheckedMultiply, RaisesOnOverflowAndNonFiniteOperands) {
    EXPECT_EQ(CheckedMultiply(0.25L, 1000.0L), 250.0L);
    EXPECT_EQ(CheckedMultiply(LDBL_MAX, 1.0L), LDBL_MAX);
    ExpectRaises<platform::EOverflow>([] { CheckedMultiply(LDBL_MAX, 2.0L); }, kOverflow);
    ExpectRaises<platform::EOverflow>([] { CheckedMultiply(-LDBL_MAX, 1000.0L); }, kOverflow);
    ExpectRaises<platform::EInvalidOp>([] { CheckedMultiply(kInf, 0.0L); }, kInvalidOp);
    ExpectRaises<platform::EInvalidOp>([] { CheckedMultiply(kNaN, 1.0L); }, kInvalidOp);
}

TEST(CheckedTruncToInt32, TruncatesTowardZeroWithinRange) {
    struct Row {
        long double value;
        std::int32_t expected;
    };
    // The limits apply after truncation: 2147483647.999 lies above the largest int32 yet is
    // accepted, because it becomes 2147483647.
    const Row rows[] = {
        {299.9999L, 299},
        {-299.9999L, -299},
        {-0.5L, 0},
        {2147483647.999L, 2147483647},
        {-2147483648.999L, -2147483647 - 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<double>(row.value));
        EXPECT_EQ(CheckedTruncToInt32(row.value), row.expected);
    }
}

TEST(CheckedTruncToInt32, OutOfRangeIsAnInvalidOperation) {
    // The first two values are the nearest whole numbers outside the range on either side.
    for (long double value : {2147483648.0L, -2147483649.0L, 1e30L, -LDBL_MAX, kNaN, kInf}) {
        SCOPED_TRACE(static_cast<double>(value));
        ExpectRaises<platform::EInvalidOp>([value] { CheckedTruncToInt32(value); }, kInvalidOp);
    }
}

}  // namespace
