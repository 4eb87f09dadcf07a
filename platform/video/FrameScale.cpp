/*
 * Resizes frames by copying whole pixels, and remembers the latest result so that repeated
 * requests for one frame share it. Frames that need no scaling, or cannot be scaled, pass through
 * as the same pointer.
 */
#include "platform/video/FrameScale.h"

#include <cstring>
#include <vector>

namespace platform {

Frame ScaledFrame(const Frame& from, int width, int height) {
    if (!from.Whole() || width < 1 || height < 1) return Frame{};
    Frame to = SolidFrame(width, height);
    to.sequence = from.sequence;
    std::vector<int> column(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        // Rounds down, so the index stays below from.width: from 1920 to 640, x = 639 gives 1917.
        // The product is taken in long long so that it cannot overflow int.
        column[static_cast<std::size_t>(x)] =
            static_cast<int>(static_cast<long long>(x) * from.width / width);
    }
    for (int y = 0; y < height; ++y) {
        const int source_y = static_cast<int>(static_cast<long long>(y) * from.height / height);
        const std::uint8_t* in = from.Row(source_y);
        std::uint8_t* out = to.MutableRow(y);
        for (int x = 0; x < width; ++x, out += kFrameBytesPerPixel) {
            std::memcpy(out, in + static_cast<std::size_t>(column[static_cast<std::size_t>(x)]) * kFrameBytesPerPixel,
                        kFrameBytesPerPixel);
        }
    }
    return to;
}

std::shared_ptr<const Frame> FramesAtSize::Of(const std::shared_ptr<const Frame>& frame) {
    if (!scaling_ || !frame || !frame->Whole() || width_ < 1 || height_ < 1 ||
        (frame->width == width_ && frame->height == height_)) {
        return frame;
    }
    {
        const std::lock_guard lock(m_);
        // Comparing pointers is enough: from_ keeps its frame alive, so a new frame cannot have
        // the same address.
        if (frame == from_) return scaled_;
    }
    auto scaled = std::make_shared<const Frame>(ScaledFrame(*frame, width_, height_));
    const std::lock_guard lock(m_);
    from_ = frame;
    scaled_ = scaled;
    return scaled;
}

}  // namespace platform
