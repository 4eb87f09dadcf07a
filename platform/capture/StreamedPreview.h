#pragma once
// Puts a preview's frames into its window as they arrive, on the thread that made them, at most
// one in each preview tick: the ticks are a grid of rate_ms on the clock, and a frame is put
// when it is the first of its tick. The window's thread is then not woken at the preview rate
// at all, and the frame goes out without waiting for a tick.
//
// Armed and disarmed by the window's thread, which does so whenever what it shows is not the
// frame alone (the "no signal" mark, a frame that does not cover the window) and paints those
// itself. A frame that came second in its tick is not put; the window's thread puts the newest
// frame when the one put is older (see QueueNewer).
//
// The source's thread puts through an output of its own where it can have one (a connection of
// its own to the server); the window's thread through the window's. Every call to either output
// is made under one lock.

#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/capture/X11PreviewOutput.h"
#include "platform/video/Frame.h"

namespace platform {

// The frame's pixels seen as a screen image, without a copy: the image lives no longer than
// whatever holds the frame. Null for a frame without all its pixels.
QImage ScreenImageOf(const Frame& frame);

// Whether a frame at now_ms falls in a tick of its own: true for the first, and for one in a
// later tick than the tick of the last frame taken (which it then becomes).
class PreviewTicks {
public:
    bool Take(std::int64_t now_ms, std::uint32_t rate_ms);
    void Forget() { last_ = kNone; }

private:
    static constexpr std::int64_t kNone = INT64_MIN;
    std::int64_t last_ = kNone;
};

class StreamedPreview {
public:
    // from_source may be null: the source's thread then puts through `output` too.
    StreamedPreview(std::unique_ptr<X11PreviewOutput> output, std::unique_ptr<X11PreviewOutput> from_source,
                    std::function<std::int64_t()> now_ms);
    StreamedPreview(const StreamedPreview&) = delete;
    StreamedPreview& operator=(const StreamedPreview&) = delete;

    // Window thread. Frames offered from now on are put into `area` of the window, if they
    // cover the whole window (window_size), at most one per tick of rate_ms.
    void Arm(QSize window_size, QRect area, std::uint32_t rate_ms);
    void Disarm();
    bool Armed();

    // Any thread: the source's newest frame.
    void Offer(const std::shared_ptr<const Frame>& frame);

    // Window thread. Disarms, and forgets the frame put last: the next source's frames are
    // numbered afresh.
    void Reset();
    // Window thread: puts a frame that the source made after the one put last (none put yet, or
    // a newer one) into the armed area; the request waits for X11PreviewOutput::SendQueued. A
    // frame older than the one put is not put: it would go over a newer one.
    void QueueNewer(const std::shared_ptr<const Frame>& frame);
    // Window thread: puts `area` of what the window shows again, after the window system lost
    // it; false when not armed or nothing was put yet.
    bool ShowAgain(const QRect& area);
    // Window thread: puts `area` of an image as X11PreviewOutput does (the frame put last is
    // forgotten: the image is what the window shows now).
    void Show(const QImage& image, const QRect& area);
    void Queue(const QImage& image, const QRect& area);

private:
    std::mutex m_;
    std::unique_ptr<X11PreviewOutput> output_;
    std::unique_ptr<X11PreviewOutput> from_source_;
    std::function<std::int64_t()> now_ms_;
    bool armed_ = false;
    QSize window_size_;
    QRect area_;
    std::uint32_t rate_ms_ = 30;
    PreviewTicks ticks_;
    std::shared_ptr<const Frame> last_put_;
};

}  // namespace platform
