#pragma once
// One picture as the capture window receives it: 24-bit BGR, top row first, rows packed
// without padding (stride width * 3), so it drops straight into a bitmap's scan lines.

#include <cstdint>
#include <vector>

namespace platform {

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgr;  // top row first, stride width * 3
    std::uint64_t sequence = 0;     // grows with every new frame of a source; same value, same frame
};

}  // namespace platform
