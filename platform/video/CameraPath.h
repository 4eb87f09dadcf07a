#pragma once
// Device nodes such as /dev/video0 are handed out in plug order, so a replugged camera may
// come back under another number. udev names a camera more lastingly: the links under
// /dev/v4l/by-id name the camera itself (its model and serial number), those under
// /dev/v4l/by-path the port it is plugged into. A camera without a serial number (or one that
// is not on USB, as a virtual camera) has no by-id link; one on no bus udev knows has neither.

#include <string>
#include <vector>

namespace platform {

inline constexpr const char* kCameraByIdDir = "/dev/v4l/by-id";
inline constexpr const char* kCameraByPathDir = "/dev/v4l/by-path";

// The first link in link_dirs, looked at in order, that leads to device; device itself when
// none does (or when device already is such a link).
std::string StableCameraPath(const std::string& device,
                             const std::vector<std::string>& link_dirs = {kCameraByIdDir, kCameraByPathDir});

}  // namespace platform
