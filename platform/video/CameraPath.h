#pragma once
// Device nodes such as /dev/video0 are handed out in plug order, so a replugged camera may
// come back under another number. The links under /dev/v4l/by-id name the camera itself.

#include <string>

namespace platform {

inline constexpr const char* kCameraByIdDir = "/dev/v4l/by-id";

// The link in by_id_dir that leads to device, or device itself when none does (or when
// device already is such a link).
std::string StableCameraPath(const std::string& device, const std::string& by_id_dir = kCameraByIdDir);

}  // namespace platform
