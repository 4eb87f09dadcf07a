#pragma once
#include <cstdint>
#include <functional>

namespace platform {

inline constexpr std::int64_t kCameraListWaitMs = 10000;

// Waits, with the event loop running, until `listed` says the cameras have been listed, or
// kCameraListWaitMs of `now_ms` (a monotonic millisecond clock) have passed. Meanwhile the
// windows repaint and timers tick, but clicks and keys are held off as a modal dialog would,
// and the pointer shows that the program is busy.
void WaitForCameraList(const std::function<bool()>& listed, const std::function<std::int64_t()>& now_ms);

}  // namespace platform
