#pragma once
// Floating-point operations that fail the way the x87 unit does with its division-by-zero,
// invalid-operation and overflow faults unmasked: an exception instead of an infinity or a
// not-a-number. Underflow stays masked, as there: a tiny result becomes subnormal or zero.
// The checks are explicit rather than read from the floating-point status flags, so they do
// not depend on the compiler keeping those flags intact around the operation.

#include <cstdint>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the x87 double-extended type with a 64-bit significand");

namespace platform {

// dividend / divisor. EZeroDivide for a finite non-zero over zero, EInvalidOp for 0/0 or a
// non-finite operand, EOverflow when the quotient exceeds the range of long double.
long double CheckedDivide(long double dividend, long double divisor);

// a * b. EInvalidOp for a non-finite operand, EOverflow when the product exceeds the range.
long double CheckedMultiply(long double a, long double b);

// Truncation toward zero to a signed 32-bit integer. A value whose truncation lies outside
// that range (or a not-a-number) is an invalid operation, as the x87 integer store reports
// it, so EInvalidOp; no value is wrapped or clamped.
std::int32_t CheckedTruncToInt32(long double value);

}  // namespace platform
