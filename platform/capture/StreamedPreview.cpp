/*
 * Puts frames into a window from two sides under one mutex: Offer on the thread that delivers
 * them, the rest on the window's. Offer passes a frame on only while armed, when it covers the
 * window and is the first of its tick. last_put_ holds the frame put last, so that QueueNewer can
 * skip older ones and ShowAgain can repaint from it.
 */
#include "platform/capture/StreamedPreview.h"

#include <utility>

namespace platform {

QImage ScreenImageOf(const Frame& frame) {
    if (!frame.Whole()) return {};
    return QImage(frame.Pixels(), frame.width, frame.height, static_cast<qsizetype>(frame.stride),
                  QImage::Format_RGB32);
}

namespace {
// With a rate of 30, times 0 to 29 are tick 0, 30 is tick 1, and -30 to -1 are tick -1. A rate of
// 0 counts as 1, which avoids dividing by zero.
std::int64_t TickOf(std::int64_t now_ms, std::uint32_t rate_ms) {
    const std::int64_t rate = rate_ms > 0 ? rate_ms : 1;
    // Rounded down, also for a clock before its start.
    return now_ms >= 0 ? now_ms / rate : -((-now_ms + rate - 1) / rate);
}
}  // namespace

bool PreviewTicks::Take(std::int64_t now_ms, std::uint32_t rate_ms) {
    const std::int64_t tick = TickOf(now_ms, rate_ms);
    if (last_ != kNone && tick <= last_) return false;
    last_ = tick;
    return true;
}

StreamedPreview::StreamedPreview(std::unique_ptr<X11PreviewOutput> output, std::unique_ptr<X11PreviewOutput> from_source,
                                 std::function<std::int64_t()> now_ms)
    : output_(std::move(output)), from_source_(std::move(from_source)), now_ms_(std::move(now_ms)) {}

void StreamedPreview::Arm(QSize window_size, QRect area, std::uint32_t rate_ms) {
    const std::lock_guard lock(m_);
    // Arming again while armed keeps the last tick, so a new area does not let a second frame into
    // it.
    if (!armed_) ticks_.Forget();
    armed_ = true;
    window_size_ = window_size;
    area_ = area;
    rate_ms_ = rate_ms;
}

void StreamedPreview::Disarm() {
    const std::lock_guard lock(m_);
    armed_ = false;
}

bool StreamedPreview::Armed() {
    const std::lock_guard lock(m_);
    return armed_;
}

void StreamedPreview::Offer(const std::shared_ptr<const Frame>& frame) {
    if (!frame || !frame->Whole()) return;
    const std::lock_guard lock(m_);
    // Checked before Take, so a frame too small for the window does not use up the tick.
    if (!armed_ || frame->width < window_size_.width() || frame->height < window_size_.height()) return;
    if (!ticks_.Take(now_ms_(), rate_ms_)) return;
    X11PreviewOutput& output = from_source_ ? *from_source_ : *output_;
    if (!output.ShowInPlace(frame, area_)) output.Show(ScreenImageOf(*frame), area_);
    last_put_ = frame;
}

void StreamedPreview::Reset() {
    const std::lock_guard lock(m_);
    armed_ = false;
    last_put_.reset();
}

void StreamedPreview::QueueNewer(const std::shared_ptr<const Frame>& frame) {
    if (!frame || !frame->Whole()) return;
    const std::lock_guard lock(m_);
    if (!armed_ || (last_put_ && frame->sequence <= last_put_->sequence)) return;
    output_->Queue(ScreenImageOf(*frame), area_);
    last_put_ = frame;
}

bool StreamedPreview::ShowAgain(const QRect& area) {
    const std::lock_guard lock(m_);
    if (!armed_ || !last_put_) return false;
    output_->Show(ScreenImageOf(*last_put_), area);
    return true;
}

void StreamedPreview::Show(const QImage& image, const QRect& area) {
    const std::lock_guard lock(m_);
    // Until another frame is put, ShowAgain must return false rather than paint the old frame over
    // this image.
    last_put_.reset();
    output_->Show(image, area);
}

void StreamedPreview::Queue(const QImage& image, const QRect& area) {
    const std::lock_guard lock(m_);
    last_put_.reset();
    output_->Queue(image, area);
}

}  // namespace platform
