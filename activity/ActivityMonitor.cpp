#include "activity/ActivityMonitor.h"

#include <algorithm>

#include "detect/FrameGeometry.h"

namespace activity {
namespace {

// The region of a picture, which is what the mask and its share are about.
platform::TBitmap Region(const platform::TBitmap& picture) {
    platform::TBitmap region;
    region.Assign(picture);
    if (region.Width() > changecam::FrameWidth || region.Height() > changecam::FrameHeight) {
        platform::TBitmap cut;
        cut.SetSize(std::min(region.Width(), changecam::FrameWidth), std::min(region.Height(), changecam::FrameHeight));
        for (int y = 0; y < cut.Height(); ++y) {
            const std::uint8_t* from = region.ScanLine(y);
            std::copy(from, from + cut.ScanLineBytes(), cut.ScanLine(y));
        }
        return cut;
    }
    return region;
}

}  // namespace

ActivityMonitor::ActivityMonitor(ClockTime clock, EventPictures& pictures, std::function<Notifier&()> notifier)
    : clock_(clock), pictures_(pictures), notifier_(std::move(notifier)) {}

void ActivityMonitor::FrameTaken(int channel, const platform::TBitmap& frame) { Mutable(channel).frame.Assign(frame); }

void ActivityMonitor::MaskBuilt(int channel, const platform::TBitmap& background, const platform::TBitmap& mask,
                                changecam::MaskCount count, int threshold) {
    CameraState& state = Mutable(channel);
    const std::int64_t now = clock_.NowUnixMs();
    state.ticked = true;
    state.background.Assign(background);
    state.percent = count.Percent();
    state.threshold = threshold;
    state.history.Add({now, state.percent});
    if (state.percent > state.level) Event(channel, state, mask, now);
    if (OnTick) OnTick(channel, mask);
}

void ActivityMonitor::SetLevel(int camera, double percent) { Mutable(camera).level = percent; }

void ActivityMonitor::Event(int camera, const CameraState& state, const platform::TBitmap& mask, std::int64_t now) {
    ChangeEvent event;
    event.camera = camera;
    event.unix_ms = now;
    event.percent = state.percent;
    event.frame = Region(state.frame);
    event.mask = Region(mask);
    if (settings_.keep_pictures && !settings_.folder.empty()) pictures_.Keep(settings_.folder, camera, now, state.frame);
    if (settings_.notify && limiter_.Allow(camera, now)) {
        notifier_().NotifyChange(camera, state.percent);
    }
    events_.push_front(std::move(event));
    ++events_seen_;
    if (events_.size() > kMaxEvents) events_.pop_back();
}

}  // namespace activity
