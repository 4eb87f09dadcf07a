#pragma once
// At most one desktop notification per camera in any 10 s: a scene that keeps changing would
// otherwise bury the desktop in them.

#include <array>
#include <cstdint>
#include <optional>

namespace activity {

class NotificationLimiter {
public:
    static constexpr std::int64_t kGapMs = 10'000;

    // Whether camera (1 or 2) may notify at now_ms; a yes counts as sent.
    bool Allow(int camera, std::int64_t now_ms);

private:
    std::array<std::optional<std::int64_t>, 2> last_{};
};

}  // namespace activity
