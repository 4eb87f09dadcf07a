/*
 * Spaces out notifications by each camera's last allowed time.
 */
#include "activity/NotificationLimiter.h"

namespace activity {

bool NotificationLimiter::Allow(int camera, std::int64_t now_ms) {
    auto& last = last_.at(static_cast<std::size_t>(camera - 1));
    // A refusal leaves last unchanged: calls at 0, 9999 and 10000 give yes, no, yes.
    if (last && now_ms - *last < kGapMs) return false;
    last = now_ms;
    return true;
}

}  // namespace activity
