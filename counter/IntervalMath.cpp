#include "counter/IntervalMath.h"

#include "platform/numbers/CheckedFloat.h"
#include "platform/numbers/Conversions.h"

namespace counter {

namespace {
constexpr long double kMillisecondsPerSecond = 1000.0L;
}

std::uint32_t TimerIntervalFromSeconds(long double seconds) {
    const long double product = platform::CheckedMultiply(seconds, kMillisecondsPerSecond);
    // The timer takes the bits of the signed result, so a negative interval becomes a very
    // long one instead of an error.
    return static_cast<std::uint32_t>(platform::CheckedTruncToInt32(product));
}

std::int32_t ElapsedMilliseconds(std::int32_t now, std::int32_t start) {
    // Unsigned subtraction wraps without undefined behaviour; the cast back is modular (C++20).
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(now) -
                                     static_cast<std::uint32_t>(start));
}

long double CounterQuotient(std::int32_t elapsed_ms, long double seconds) {
    return platform::CheckedDivide(static_cast<long double>(elapsed_ms), seconds);
}

std::string CounterReadout(std::int32_t elapsed_ms, long double seconds,
                           const platform::FormatSettings& fs) {
    return platform::FloatToStr(CounterQuotient(elapsed_ms, seconds), fs);
}

}  // namespace counter
