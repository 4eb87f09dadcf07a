/*
 * Fills a tightly packed buffer with one level, then sets each pixel's fourth byte to 255.
 */
#include "platform/video/Frame.h"

#include <algorithm>

namespace platform {

Frame SolidFrame(int width, int height, std::uint8_t level) {
    Frame frame;
    // Negative sizes become 0, so the unsigned products below cannot wrap.
    frame.width = std::max(width, 0);
    frame.height = std::max(height, 0);
    frame.stride = static_cast<std::size_t>(frame.width) * kFrameBytesPerPixel;
    frame.bgrx.resize(frame.stride * static_cast<std::size_t>(frame.height), level);
    for (std::size_t at = 3; at < frame.bgrx.size(); at += kFrameBytesPerPixel) frame.bgrx[at] = 255;
    return frame;
}

}  // namespace platform
