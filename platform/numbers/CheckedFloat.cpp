/*
 * Does long double arithmetic that throws instead of handing back infinity or NaN. Operands are
 * checked before the operation and the result after it.
 */
#include "platform/numbers/CheckedFloat.h"

#include <cmath>

#include "platform/core/Exceptions.h"

namespace platform {
namespace {

void RequireFinite(long double operand) {
    if (!std::isfinite(operand)) {
        throw EInvalidOp();
    }
}

// With finite operands and a nonzero divisor, an infinite result can only mean overflow. Underflow
// towards zero passes.
long double RequireInRange(long double result) {
    if (std::isinf(result)) {
        throw EOverflow();
    }
    return result;
}

}  // namespace

long double CheckedDivide(long double dividend, long double divisor) {
    RequireFinite(dividend);
    RequireFinite(divisor);
    // Zero over zero has no defined value and counts as invalid, while 1 / 0 is a division by
    // zero.
    if (divisor == 0) {
        if (dividend == 0) {
            throw EInvalidOp();
        }
        throw EZeroDivide();
    }
    return RequireInRange(dividend / divisor);
}

long double CheckedMultiply(long double a, long double b) {
    RequireFinite(a);
    RequireFinite(b);
    return RequireInRange(a * b);
}

std::int32_t CheckedTruncToInt32(long double value) {
    if (std::isnan(value)) {
        throw EInvalidOp();
    }
    // Truncating before the range test lets 2147483647.9 through as 2147483647. Infinities fail
    // the test.
    const long double truncated = std::trunc(value);
    constexpr auto lowest = static_cast<long double>(std::numeric_limits<std::int32_t>::min());
    constexpr auto highest = static_cast<long double>(std::numeric_limits<std::int32_t>::max());
    if (truncated < lowest || truncated > highest) {
        throw EInvalidOp();
    }
    return static_cast<std::int32_t>(truncated);
}

}  // namespace platform
