#pragma once
// Puts a preview's frames into its window as they arrive, on the thread that made them, at most
// one in each preview tick: the ticks are a grid of rate_ms on the clock. The first frame of a
// tick is put at once; a newer one that comes in the same tick waits for the tick's edge and is
// put then by an alarm (latest wins: at every edge the window shows the newest frame), unless a
// still newer frame comes first. The window's thread is then not woken at the preview rate at
// all, and a frame goes out without waiting for the window.
//
// Armed and disarmed by the window's thread, which does so whenever what it shows is not the
// frame alone (the "no signal" mark, a frame that does not cover the window) and paints those
// itself; while disarmed the source's output lets go of the frames and memory files it holds for
// the screen.
//
// The source's side puts through an output of its own (a connection of its own to the server),
// the window's thread through the window's. Locks guard state only: no thread waits for a put of
// another, so the window's latency never depends on the server's answers to the source's
// thread. A put of the source's side that lands after the window took the screen over is told
// to the window (TakeOverdrawn), which then puts its own picture again.

#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/screen/PreviewOutput.h"
#include "platform/core/TimerHost.h"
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
    // Where the tick of now_ms ends: the first moment of the next.
    static std::int64_t EdgeAfter(std::int64_t now_ms, std::uint32_t rate_ms);

private:
    static constexpr std::int64_t kNone = INT64_MIN;
    std::int64_t last_ = kNone;
};

class StreamedPreview {
public:
    // from_source may be null: the source's frames then are not put as they come (Streams).
    StreamedPreview(std::unique_ptr<PreviewOutput> output, std::unique_ptr<PreviewOutput> from_source, TimerHost& clock);
    StreamedPreview(const StreamedPreview&) = delete;
    StreamedPreview& operator=(const StreamedPreview&) = delete;
    ~StreamedPreview();

    // Whether the source's frames can be put as they come: the source's side has an output.
    bool Streams() const { return from_source_ != nullptr; }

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
    // Window thread: puts `area` of an image as PreviewOutput does (the frame put last is
    // forgotten: the image is what the window shows now).
    void Show(const QImage& image, const QRect& area);
    void Queue(const QImage& image, const QRect& area);
    // Window thread: whether a frame of the source's side went onto the screen after the window
    // took it over (since the last call): what the window shows is to be put again.
    bool TakeOverdrawn();

private:
    // A put of the source's side, as decided under m_.
    struct Put {
        std::shared_ptr<const Frame> frame;
        QRect area;
        std::uint64_t generation = 0;
    };
    void PutFromSource(const Put& put);
    void AtAlarm();
    // Under m_: the window takes the screen over from the source's side.
    void TakeOverLocked();

    std::unique_ptr<PreviewOutput> output_;       // the window's thread's alone
    std::unique_ptr<PreviewOutput> from_source_;  // used under put_m_ only
    TimerHost& clock_;
    // One put of the source's side at a time (the source's thread, the alarm's). Never taken by
    // the window's thread.
    std::mutex put_m_;
    // The state below; never held across a put.
    std::mutex m_;
    bool armed_ = false;
    QSize window_size_;
    QRect area_;
    std::uint32_t rate_ms_ = 30;
    PreviewTicks ticks_;
    // Grows whenever the window takes the screen over: a put decided before is then overdrawn.
    std::uint64_t generation_ = 0;
    std::shared_ptr<const Frame> last_put_;  // on the screen, or on its way there
    std::shared_ptr<const Frame> pending_;   // the newest of a tick that had its put, for its edge
    std::int64_t pending_edge_ms_ = 0;
    bool overdrawn_ = false;
    bool let_go_ = false;      // the source's output is to let go of its frames
    bool source_holds_ = false;  // the source's output may hold frames or files
    // Last: its job is over before the rest goes.
    std::unique_ptr<Alarm> alarm_;
};

}  // namespace platform
