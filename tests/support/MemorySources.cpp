#include "tests/support/MemorySources.h"

namespace testing_support {

platform::Frame StillPicture(int scene_index, int width, int height) {
    platform::Frame frame;
    frame.width = width;
    frame.height = height;
    frame.bgr.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
            // Strong, unequal colours, so that a gray picture and a blue byte differ.
            frame.bgr[at] = static_cast<std::uint8_t>(40 + scene_index * 150);
            frame.bgr[at + 1] = static_cast<std::uint8_t>((x * 255) / width);
            frame.bgr[at + 2] = static_cast<std::uint8_t>((y * 255) / height);
        }
    }
    return frame;
}

std::shared_ptr<const platform::Frame> MemorySource::Latest() {
    if (!running_) return last_;
    if (!live_) return last_;
    auto frame = std::make_shared<platform::Frame>(picture_(scene_index_, clock_.NowMs()));
    frame->sequence = ++sequence_;
    last_ = std::move(frame);
    return last_;
}

}  // namespace testing_support
