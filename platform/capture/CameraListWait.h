#pragma once
#include <functional>

namespace platform {

inline constexpr int kCameraListWaitMs = 10000;

// Waits, with the event loop running, until `listed` says the cameras have been listed, or
// kCameraListWaitMs has passed. Meanwhile the windows repaint and timers tick, but clicks and
// keys are held off as a modal dialog would, and the pointer shows that the program is busy.
void WaitForCameraList(const std::function<bool()>& listed);

}  // namespace platform
