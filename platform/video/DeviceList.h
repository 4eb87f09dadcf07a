#pragma once
// The cameras on this machine, as the source dialog offers them.

#include <vector>

#include "platform/video/SourceChoice.h"

namespace platform {

// Video4Linux2 cameras found by GStreamer's device monitor, named as NameCameras does and each
// located by its most lasting path (StableCameraPath). Empty on a machine without cameras.
std::vector<SourceChoice> ListCameras();

}  // namespace platform
