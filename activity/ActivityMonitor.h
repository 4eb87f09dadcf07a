#pragma once
// What the activity window shows, kept whether the window is open or not: each camera's share
// of change over the last minutes, its last frame and background for the threshold preview,
// the change events, and what is done with them (pictures kept, desktop notifications).

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>

#include "activity/ChangeEvent.h"
#include "activity/ClockTime.h"
#include "activity/EventPictures.h"
#include "activity/NotificationLimiter.h"
#include "activity/Notifier.h"
#include "activity/ShareHistory.h"
#include "activity/SharedPicture.h"
#include "activity/TickObserver.h"

namespace activity {

struct CameraState {
    bool ticked = false;  // a tick has run since the start
    SharedPicture frame;       // the frame of the last tick whose mask was built, before masking
    SharedPicture background;  // what it was compared with
    double percent = 0;            // the last tick's share of change
    int threshold = 0;             // at which threshold
    double level = 1.0;            // share above which a tick is an event, in percent
    ShareHistory history;
};

struct EventSettings {
    bool keep_pictures = false;
    std::string folder;
    bool notify = false;
};

class ActivityMonitor : public TickObserver {
public:
    // The newest events kept for the list; each holds a frame and a mask.
    static constexpr std::size_t kMaxEvents = 50;

    // notifier is asked for only when notifications are on.
    ActivityMonitor(ClockTime clock, EventPictures& pictures, std::function<Notifier&()> notifier);

    void FrameTaken(int channel, const platform::TBitmap& frame) override;
    void MaskBuilt(int channel, const platform::TBitmap& background, const platform::TBitmap& mask,
                   changecam::MaskCount count, int threshold) override;
    void BackgroundTaken(int channel) noexcept override;

    const CameraState& Camera(int camera) const { return cameras_.at(static_cast<std::size_t>(camera - 1)); }
    void SetLevel(int camera, double percent);
    // Newest first.
    const std::deque<ChangeEvent>& Events() const { return events_; }
    // Events since the start, those dropped from the list included.
    std::size_t EventsSeen() const { return events_seen_; }
    EventSettings& Settings() { return settings_; }
    const EventSettings& Settings() const { return settings_; }
    PictureStatus Pictures() const { return pictures_.Status(); }
    std::int64_t NowUnixMs() const { return clock_.NowUnixMs(); }

    // Runs after each camera's tick has been taken in, with the tick's mask (there only during
    // the call).
    std::function<void(int camera, const platform::TBitmap& mask)> OnTick;

private:
    CameraState& Mutable(int camera) { return cameras_.at(static_cast<std::size_t>(camera - 1)); }
    void Event(int camera, const CameraState& state, const platform::TBitmap& mask, std::int64_t now);

    ClockTime clock_;
    EventPictures& pictures_;
    std::function<Notifier&()> notifier_;
    NotificationLimiter limiter_;
    std::array<CameraState, 2> cameras_{};
    // Each camera's frame of the tick under way, kept once its mask is built: a tick that fails
    // in the mask (a frame too short for it) leaves the preview with the last tick that worked.
    std::array<SharedPicture, 2> taken_{};
    // Whether a camera's next tick brings a background to keep: the main window's own stays as
    // it is between captures, and a copy of it is a quarter of a megabyte.
    std::array<bool, 2> background_due_{true, true};
    std::deque<ChangeEvent> events_;
    std::size_t events_seen_ = 0;
    EventSettings settings_;
};

}  // namespace activity
