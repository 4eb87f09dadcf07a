#pragma once
// An in-memory camera with a webcam's controls, behind the same interface as a Video4Linux2
// node: an automatic gain that greys its gain and moves it (switched off, the gain goes back to
// its last value set by hand, as on many webcams), automatic exposure, white balance
// and focus with their manual partners, menus, an integer menu and a button. It can be
// unplugged (values back to their defaults when it returns, as a replugged camera's are) and
// can stall, so that a write to it never returns until the test lets it.

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/controls/CameraControls.h"

namespace testing_support {

class FakeCamera {
public:
    FakeCamera();

    // What the camera's controls open as; holds the camera.
    platform::ControlsOpener Opener();

    std::int32_t Value(std::uint32_t id);
    // The automatic control moves a value of its own, as an automatic gain does with the light.
    void Drift(std::uint32_t id, std::int32_t value);
    // Unplugged: every call fails as on a node whose device has gone. Plugged back: the
    // values are the defaults again.
    void Unplug();
    void Plug();
    // While stalled, a write waits until the camera is let go.
    void Stall();
    void Release();
    // Whether a write is waiting in a stalled camera now.
    bool Stuck();
    int Opens();
    std::vector<platform::CameraControl> Controls();

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace testing_support
