#pragma once
// A frame at another size than its source makes it, for a window that shares a running source
// with one that asked a larger picture. Nearest pixel: each output pixel is a copy of the one
// it falls on, so a snapshot keeps the camera's colours and no pixel is made up.

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/video/Frame.h"

namespace platform {

// `from` at width x height, pixels of its own; the same sequence. An empty frame for a frame
// that is not whole or a size below 1.
Frame ScaledFrame(const Frame& from, int width, int height);

// A source's frames at one user's size, while the source runs at another: each frame scaled
// once however often it is asked for (the window's ticks and the source's thread both ask).
// Safe to use from several threads.
class FramesAtSize {
public:
    FramesAtSize(int width, int height) : width_(width), height_(height) {}

    int width() const { return width_; }
    int height() const { return height_; }
    // Whether the source runs at another size than this one, so that its frames are scaled.
    void Scale(bool on) { scaling_ = on; }

    // The frame at this size while scaling; else, and for a frame that is not whole, the frame
    // itself.
    std::shared_ptr<const Frame> Of(const std::shared_ptr<const Frame>& frame);

private:
    const int width_;
    const int height_;
    std::atomic<bool> scaling_{false};
    std::mutex m_;  // guards the two below, never held while scaling
    std::shared_ptr<const Frame> from_;
    std::shared_ptr<const Frame> scaled_;
};

}  // namespace platform
