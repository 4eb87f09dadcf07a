#pragma once
// What GStreamer's device monitor says of a camera, read from a device's properties.

#include <gst/gst.h>

#include <string>

#include "platform/video/CameraNames.h"

namespace platform {

// The node, name and bus of a Video4Linux2 camera from its properties and display name, as
// GStreamer's own provider and PipeWire's give them; no node for any other device. The
// location is left to the caller.
CameraDevice DescribeCamera(const GstStructure& properties, const std::string& display_name);

}  // namespace platform
