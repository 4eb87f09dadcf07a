#pragma once
// Picks the format to ask a camera for. Left to itself a USB camera often starts in its
// largest raw mode, and two of them on one bus then run out of bandwidth; asking for the
// smallest mode that covers the wanted size, compressed where offered, avoids that.

#include <string>
#include <vector>

namespace platform {

struct CameraMode {
    std::string media;   // "image/jpeg" or "video/x-raw"
    std::string format;  // raw pixel format such as "YUY2"; empty for image/jpeg
    int width = 0;
    int height = 0;
};

// The index in modes of the mode to use for a width x height picture, or -1 when modes is
// empty. Smallest mode that covers the size, else the largest; ties go to MJPEG, then YUY2.
int ChooseCameraMode(const std::vector<CameraMode>& modes, int width, int height);

}  // namespace platform
