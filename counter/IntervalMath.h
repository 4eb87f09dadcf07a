#pragma once
// The arithmetic of the interval counter, apart from its timer and window: what a tick hands
// to the timer, the elapsed time over the typed seconds, and the readout text. Pure
// functions: they read no clock, no control and no locale; the caller converts the typed
// text with platform::StrToFloat and passes the user's settings in.
//
// All of it is double-extended (64-bit significand) arithmetic, rounded to nearest. That is
// why a whole number of milliseconds can come out one less (0.063 s gives 62 ms): the nearest
// double-extended value of the seconds lies just below the decimal one.

#include <cstdint>
#include <limits>
#include <string>

#include "platform/numbers/FormatSettings.h"

static_assert(std::numeric_limits<long double>::digits == 64,
              "the counter's arithmetic needs the x87 double-extended type");

namespace counter {

// seconds * 1000, truncated toward zero to a signed 32-bit integer and reinterpreted as the
// timer's unsigned interval: 0.2 gives 200, 0.001 gives 0 (which stops the timer), -1 gives
// 2^32 - 1000. A product outside the signed 32-bit range (|seconds| of about 24.9 days or
// more) is an invalid operation, as the x87 integer store reports it: platform::EInvalidOp.
// Does not touch the timer.
std::uint32_t TimerIntervalFromSeconds(long double seconds);

// now - start in signed 32-bit arithmetic, wrapping as the clock readings do.
std::int32_t ElapsedMilliseconds(std::int32_t now, std::int32_t start);

// elapsed_ms / seconds. Zero seconds raise platform::EZeroDivide, or platform::EInvalidOp
// when elapsed_ms is 0 as well; never an infinity or a not-a-number.
long double CounterQuotient(std::int32_t elapsed_ms, long double seconds);

// The readout of a tick: platform::FloatToStr of CounterQuotient, with its errors.
std::string CounterReadout(std::int32_t elapsed_ms, long double seconds,
                           const platform::FormatSettings& fs);

}  // namespace counter
