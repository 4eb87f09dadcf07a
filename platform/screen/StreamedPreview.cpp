/*
 * Sorts the source's frames into put now, wait for the tick's edge, or drop, and keeps the
 * source's puts apart from the window's. Offer and AtAlarm decide under m_ and carry the decision
 * out of the lock as a Put; PutFromSource then runs it under put_m_ and takes m_ again to see
 * whether generation_ has moved meanwhile. The window's methods change the state first, release
 * m_, and only then use output_.
 */
#include "platform/screen/StreamedPreview.h"

#include <utility>

namespace platform {

QImage ScreenImageOf(const Frame& frame) {
    if (!frame.Whole()) return {};
    return QImage(frame.Pixels(), frame.width, frame.height, static_cast<qsizetype>(frame.stride),
                  QImage::Format_RGB32);
}

namespace {
std::int64_t TickOf(std::int64_t now_ms, std::uint32_t rate_ms) {
    // A rate of 0 counts as 1 ms, which keeps the division defined. With a rate of 30, 59 gives
    // tick 1 and 60 gives tick 2; -1 gives -1, where plain division would give 0 and make tick 0
    // twice as long.
    const std::int64_t rate = rate_ms > 0 ? rate_ms : 1;
    // Rounded down, also for a clock before its start.
    return now_ms >= 0 ? now_ms / rate : -((-now_ms + rate - 1) / rate);
}
}  // namespace

bool PreviewTicks::Take(std::int64_t now_ms, std::uint32_t rate_ms) {
    const std::int64_t tick = TickOf(now_ms, rate_ms);
    // A clock that steps back gives a tick at or below the last one, so it is refused like a
    // second frame of the same tick.
    if (last_ != kNone && tick <= last_) return false;
    last_ = tick;
    return true;
}

std::int64_t PreviewTicks::EdgeAfter(std::int64_t now_ms, std::uint32_t rate_ms) {
    const std::int64_t rate = rate_ms > 0 ? rate_ms : 1;
    // Strictly later than now_ms, even on an edge: at a rate of 30, both 60 and 65 give 90.
    return (TickOf(now_ms, rate_ms) + 1) * rate;
}

StreamedPreview::StreamedPreview(std::unique_ptr<PreviewOutput> output, std::unique_ptr<PreviewOutput> from_source,
                                 TimerHost& clock)
    : output_(std::move(output)), from_source_(std::move(from_source)), clock_(clock) {
    // Without from_source_ there is no alarm. The other uses of alarm_ stay behind that condition:
    // Offer returns early, and source_holds_ is set only after a put of the source's side.
    if (from_source_) alarm_ = clock_.MakeAlarm([this] { AtAlarm(); });
}

StreamedPreview::~StreamedPreview() {
    // Its job uses the outputs and the state.
    alarm_.reset();
}

void StreamedPreview::Arm(QSize window_size, QRect area, std::uint32_t rate_ms) {
    const std::lock_guard lock(m_);
    if (!armed_) {
        // Only on the change from disarmed to armed: arming again with a new area must not grant a
        // second put in the same tick.
        ticks_.Forget();
        overdrawn_ = false;
    }
    armed_ = true;
    window_size_ = window_size;
    area_ = area;
    rate_ms_ = rate_ms;
}

void StreamedPreview::Disarm() {
    const std::lock_guard lock(m_);
    if (!armed_) return;
    armed_ = false;
    TakeOverLocked();
}

bool StreamedPreview::Armed() {
    const std::lock_guard lock(m_);
    return armed_;
}

void StreamedPreview::TakeOverLocked() {
    ++generation_;
    pending_.reset();
    // The letting go is left to the alarm's job, because it needs put_m_, which the window's
    // thread must not wait for.
    if (source_holds_) {
        let_go_ = true;
        alarm_->Set(clock_.NowMs());
    }
}

void StreamedPreview::Offer(const std::shared_ptr<const Frame>& frame) {
    if (!frame || !frame->Whole() || !from_source_) return;
    Put put;
    {
        const std::lock_guard lock(m_);
        if (!armed_ || frame->width < window_size_.width() || frame->height < window_size_.height()) return;
        if (last_put_ && frame->sequence <= last_put_->sequence) return;
        const std::int64_t now = clock_.NowMs();
        // At a rate of 30, a frame at 61 is put at once; one at 70 waits for 90, and one at 80
        // takes its place, so the alarm puts the frame of 80.
        if (ticks_.Take(now, rate_ms_)) {
            put = Put{frame, area_, generation_};
            last_put_ = frame;
            pending_.reset();
        } else {
            pending_ = frame;
            pending_edge_ms_ = PreviewTicks::EdgeAfter(now, rate_ms_);
            alarm_->Set(pending_edge_ms_);
        }
    }
    if (put.frame) PutFromSource(put);
}

void StreamedPreview::AtAlarm() {
    Put put;
    bool let_go = false;
    {
        const std::lock_guard lock(m_);
        const std::int64_t now = clock_.NowMs();
        if (pending_ && armed_) {
            // One alarm serves both the waiting frame and the letting go, so it can ring before
            // the edge; it is then set again for the frame.
            if (now >= pending_edge_ms_ && ticks_.Take(now, rate_ms_)) {
                put = Put{pending_, area_, generation_};
                last_put_ = std::move(pending_);
                pending_.reset();
            } else {
                alarm_->Set(now < pending_edge_ms_ ? pending_edge_ms_ : PreviewTicks::EdgeAfter(now, rate_ms_));
            }
        }
        // If the window armed again meanwhile, the output keeps its frames. source_holds_ then
        // stays true, so the next takeover asks again.
        if (let_go_ && !armed_) {
            let_go = true;
            source_holds_ = false;
        }
        let_go_ = false;
    }
    if (put.frame) PutFromSource(put);
    if (let_go) {
        const std::lock_guard putting(put_m_);
        from_source_->LetGoOfFrames();
    }
}

void StreamedPreview::PutFromSource(const Put& put) {
    {
        const std::lock_guard putting(put_m_);
        // In place first; when the output refuses (no mappable memory, too many frames held), the
        // pixels are put as an image instead.
        if (!from_source_->ShowInPlace(put.frame, put.area)) from_source_->Show(ScreenImageOf(*put.frame), put.area);
    }
    const std::lock_guard lock(m_);
    source_holds_ = true;
    if (put.generation == generation_) return;
    // The window took the screen over while this frame was on its way.
    overdrawn_ = true;
    // The takeover may have found source_holds_ still false, or its letting go may have run before
    // this put, so it is asked for again here.
    if (!armed_) {
        let_go_ = true;
        alarm_->Set(clock_.NowMs());
    }
}

void StreamedPreview::Reset() {
    const std::lock_guard lock(m_);
    armed_ = false;
    // Were it kept at sequence 500, frame 1 of the next source would be refused as old.
    last_put_.reset();
    TakeOverLocked();
}

void StreamedPreview::QueueNewer(const std::shared_ptr<const Frame>& frame) {
    if (!frame || !frame->Whole()) return;
    QRect area;
    {
        const std::lock_guard lock(m_);
        if (!armed_ || (last_put_ && frame->sequence <= last_put_->sequence)) return;
        last_put_ = frame;
        // Otherwise the alarm would put the older waiting frame over this one at the edge.
        if (pending_ && pending_->sequence <= frame->sequence) pending_.reset();
        area = area_;
    }
    output_->Queue(ScreenImageOf(*frame), area);
}

bool StreamedPreview::ShowAgain(const QRect& area) {
    std::shared_ptr<const Frame> shown;
    {
        const std::lock_guard lock(m_);
        if (!armed_ || !last_put_) return false;
        // This copy keeps the pixels alive during the put, even if the source's thread replaces
        // last_put_ meanwhile.
        shown = last_put_;
    }
    output_->Show(ScreenImageOf(*shown), area);
    return true;
}

void StreamedPreview::Show(const QImage& image, const QRect& area) {
    {
        const std::lock_guard lock(m_);
        last_put_.reset();
        // Raised before the put, so that a source's frame still on its way is reported as
        // overdrawn when it lands.
        ++generation_;
    }
    output_->Show(image, area);
}

void StreamedPreview::Queue(const QImage& image, const QRect& area) {
    {
        const std::lock_guard lock(m_);
        last_put_.reset();
        ++generation_;
    }
    output_->Queue(image, area);
}

bool StreamedPreview::TakeOverdrawn() {
    const std::lock_guard lock(m_);
    return std::exchange(overdrawn_, false);
}

}  // namespace platform
