#pragma once
// The cameras on this machine, as the source dialog offers them.

#include <vector>

#include "platform/video/SourceChoice.h"

namespace platform {

// Video4Linux2 cameras found by GStreamer's device monitor, each located by its stable
// /dev/v4l/by-id link where it has one. Empty on a machine without cameras.
std::vector<SourceChoice> ListCameras();

}  // namespace platform
