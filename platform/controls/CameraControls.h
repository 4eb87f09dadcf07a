#pragma once
// A camera's own image controls (brightness, gain, white balance, exposure, focus...), as the
// device describes them, and the seam through which they are read and written: the program
// talks to the camera's Video4Linux2 node, tests to an in-memory control set.
//
// Every call may wait on the device (a stalled camera answers late or never), so none is made
// on the user-interface thread: ControlLink makes them on a thread of its own.

#include <chrono>
#include <functional>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"

namespace platform {

enum class ControlKind { Integer, Boolean, Menu, IntegerMenu, Button };

struct ControlMenuItem {
    std::int32_t index = 0;
    std::string name;  // an integer menu's item is its number, as text
};

struct CameraControl {
    std::uint32_t id = 0;
    std::string name;
    ControlKind kind = ControlKind::Integer;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t step = 1;
    std::int32_t default_value = 0;
    // Inactive: the driver ignores its value for now (gain while automatic gain is on).
    bool inactive = false;
    bool read_only = false;
    std::vector<ControlMenuItem> menu;  // the items the device offers, in order
    std::string group;                  // the control class: "User Controls", "Camera Controls"...
};

// A control's value and flags as the driver has them now.
struct ControlState {
    std::uint32_t id = 0;
    std::int32_t value = 0;
    bool inactive = false;
    bool read_only = false;
};

// A control call that failed. `gone`: the camera is not there any more (unplugged); its node
// must be opened anew once it is back.
class ControlError : public Exception {
public:
    ControlError(const std::string& message, bool gone) : Exception(message), gone_(gone) {}
    bool Gone() const { return gone_; }

private:
    bool gone_;
};

// One camera's controls, open for as long as this object lives. Every call may throw
// ControlError.
class CameraControls {
public:
    virtual ~CameraControls() = default;
    virtual std::vector<CameraControl> List() = 0;
    virtual ControlState Get(std::uint32_t id) = 0;
    // Buttons take any value: writing one presses it.
    virtual void Set(std::uint32_t id, std::int32_t value) = 0;
    // Waits up to `timeout` for the driver to tell of changes (a value that an automatic
    // control moved, a control that became active), and returns those; none when it has
    // nothing to tell within the timeout.
    virtual std::vector<ControlState> Wait(std::chrono::milliseconds timeout) = 0;
};

// Opens the controls of the camera at a location (a device path); may wait, and throws
// ControlError when they cannot be opened.
using ControlsOpener = std::function<std::unique_ptr<CameraControls>(const std::string& location)>;

}  // namespace platform
