#pragma once
// A camera's controls through the Video4Linux2 control API on its device node.
//
// The node is opened a second time, non-blocking, for the controls alone: a stream belongs to
// the file handle that requested its buffers and started it, so this handle neither stops nor
// disturbs a stream that runs. Control events tell of changes made by the driver (an automatic
// gain that moves, a control that becomes active) and by other programs.

#include <string>

#include "platform/controls/CameraControls.h"

namespace platform {

// Throws ControlError when the node cannot be opened.
std::unique_ptr<CameraControls> OpenV4l2Controls(const std::string& device);

}  // namespace platform
