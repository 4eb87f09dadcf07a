/*
 * Draws synthetic frames and delivers them in one of two ways. Without a pusher list, Latest()
 * makes a new frame on each call while the source is running and live; with one, only Push() makes
 * frames and tells the listeners, and Latest() repeats the last. Both number their frames through
 * Make().
 */
#include "tests/support/MemorySources.h"

namespace testing_support {

platform::Frame StillPicture(int scene_index, int width, int height) {
    platform::Frame frame = platform::SolidFrame(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = frame.MutableAt(x, y);
            // Strong, unequal colours, so that a gray picture and a blue byte differ.
            p[0] = static_cast<std::uint8_t>(40 + scene_index * 150);
            // Stays within a byte: at width 320 the last column gives 319 * 255 / 320 = 254.
            p[1] = static_cast<std::uint8_t>((x * 255) / width);
            p[2] = static_cast<std::uint8_t>((y * 255) / height);
        }
    }
    return frame;
}

platform::Frame MovingBlock(int scene_index, std::int64_t now_ms) {
    platform::Frame f = StillPicture(scene_index);
    // At 1250 ms the left edge is 12; after 20 s it starts again at 0. The largest edge, 199, ends
    // the block at column 238, inside the default 320.
    const int left = static_cast<int>(now_ms / 100) % 200;
    for (int y = 100; y < 140; ++y) {
        for (int x = left; x < left + 40; ++x) {
            std::uint8_t* p = f.MutableAt(x, y);
            p[0] = p[1] = p[2] = 255;
        }
    }
    return f;
}

MemorySource::~MemorySource() {
    // The list holds plain pointers, so a source must leave it before it is gone.
    if (pushers_) std::erase(*pushers_, this);
}

std::shared_ptr<const platform::Frame> MemorySource::Make() {
    auto frame = std::make_shared<platform::Frame>(picture_(scene_index_, clock_.NowMs()));
    frame->sequence = ++sequence_;
    last_ = std::move(frame);
    return last_;
}

std::shared_ptr<const platform::Frame> MemorySource::Latest() {
    // A stopped or lost source keeps its last frame, which is null if none was ever made.
    if (!running_ || !live_ || pushers_) return last_;
    return Make();
}

void MemorySource::Push() {
    if (running_ && live_) listeners_.Tell(Make());
}

}  // namespace testing_support
