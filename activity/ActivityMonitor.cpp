#include "activity/ActivityMonitor.h"

#include <algorithm>
#include <utility>

#include "detect/FrameGeometry.h"

namespace activity {
namespace {

bool WithinRegion(const platform::TBitmap& picture) {
    return picture.Width() <= changecam::FrameWidth && picture.Height() <= changecam::FrameHeight;
}

// The region of a picture, which is what the mask and its share are about.
std::shared_ptr<const platform::TBitmap> Region(const platform::TBitmap& picture) {
    auto region = std::make_shared<platform::TBitmap>();
    if (WithinRegion(picture)) {
        region->Assign(picture);
        return region;
    }
    platform::TBitmap rgb(picture);
    rgb.SetPixelFormat(platform::TPixelFormat::pf24bit);
    region->SetSize(std::min(rgb.Width(), changecam::FrameWidth), std::min(rgb.Height(), changecam::FrameHeight));
    for (int y = 0; y < region->Height(); ++y) {
        const std::uint8_t* from = rgb.ScanLine(y);
        std::copy(from, from + region->ScanLineBytes(), region->ScanLine(y));
    }
    return region;
}

}  // namespace

ActivityMonitor::ActivityMonitor(ClockTime clock, EventPictures& pictures, std::function<Notifier&()> notifier)
    : clock_(clock), pictures_(pictures), notifier_(std::move(notifier)) {}

void ActivityMonitor::FrameTaken(int channel, const platform::TBitmap& frame) {
    taken_.at(static_cast<std::size_t>(channel - 1)).CopyFrom(frame);
}

void ActivityMonitor::MaskBuilt(int channel, const platform::TBitmap& background, const platform::TBitmap& mask,
                                changecam::MaskCount count, int threshold) {
    CameraState& state = Mutable(channel);
    const std::int64_t now = clock_.NowUnixMs();
    state.ticked = true;
    // The frame given up for the next tick's may be an event's: CopyFrom writes into a fresh one then.
    std::swap(state.frame, taken_[static_cast<std::size_t>(channel - 1)]);
    if (background_due_[static_cast<std::size_t>(channel - 1)]) {
        state.background.CopyFrom(background);
        background_due_[static_cast<std::size_t>(channel - 1)] = false;
    }
    state.percent = count.Percent();
    state.threshold = threshold;
    state.history.Add({now, state.percent});
    if (state.percent > state.level) Event(channel, state, mask, now);
    if (OnTick) OnTick(channel, mask);
}

void ActivityMonitor::BackgroundTaken(int channel) noexcept {
    // Kept until the next tick, which compares with it: the preview until then is of the tick
    // before, its frame against its background.
    if (channel == 1 || channel == 2) background_due_[static_cast<std::size_t>(channel - 1)] = true;
}

void ActivityMonitor::SetLevel(int camera, double percent) { Mutable(camera).level = percent; }

void ActivityMonitor::Event(int camera, const CameraState& state, const platform::TBitmap& mask, std::int64_t now) {
    ChangeEvent event;
    event.camera = camera;
    event.unix_ms = now;
    event.percent = state.percent;
    // The kept frame itself when it is all region, as the capture windows make it.
    event.frame = WithinRegion(*state.frame) ? state.frame.Share() : Region(*state.frame);
    event.background = state.background.Share();
    event.threshold = state.threshold;
    event.mask = SampleMaskThumbnail(mask);
    if (settings_.keep_pictures && !settings_.folder.empty()) pictures_.Keep(settings_.folder, camera, now, *state.frame);
    if (settings_.notify && limiter_.Allow(camera, now)) {
        notifier_().NotifyChange(camera, state.percent);
    }
    events_.push_front(std::move(event));
    ++events_seen_;
    if (events_.size() > kMaxEvents) events_.pop_back();
}

}  // namespace activity
