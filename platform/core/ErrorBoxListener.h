#pragma once
#include <cstdint>

namespace platform {

// After an error box no timer ticks sooner than this: a person who has just pressed OK needs
// the time to reach the field, the capture button or the leave button before a failing tick
// can open the next box.
inline constexpr std::uint32_t kQuietAfterErrorBoxMs = 2000;

// What wants to know that the last open error box has closed (the window timers, which then
// count afresh from that moment).
class ErrorBoxListener {
public:
    virtual void ErrorBoxClosed() = 0;

protected:
    ~ErrorBoxListener() = default;
};

}  // namespace platform
