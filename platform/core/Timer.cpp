#include "platform/core/Timer.h"

#include <algorithm>

namespace platform {

TTimer::TTimer(std::string name, TimerHost& host, EventDispatch& dispatch)
    : TComponent(std::move(name)), host_(host), dispatch_(dispatch) {
    dispatch_.AddListener(*this);
    // A new timer is on by default, but nothing ticks before the event loop runs; arming here
    // gives the same first tick one interval after creation.
    try {
        Rearm();
    } catch (...) {
        dispatch_.RemoveListener(*this);  // no destructor runs for a timer never made
        throw;
    }
}

TTimer::~TTimer() {
    if (armed_) host_.Disarm(*armed_);
    dispatch_.RemoveListener(*this);
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Rearm();
}

void TTimer::SetInterval(std::uint32_t interval_ms) {
    if (interval_ms == interval_ms_) return;
    interval_ms_ = interval_ms;
    Rearm();
}

void TTimer::Rearm() {
    if (armed_) {
        host_.Disarm(*armed_);
        armed_.reset();
    }
    if (enabled_ && interval_ms_ != 0) armed_ = host_.Arm(interval_ms_, [this] { Due(); });
}

void TTimer::ErrorBoxClosed() {
    if (armed_) host_.Restart(*armed_, std::max(kQuietAfterErrorBoxMs, interval_ms_));
}

void TTimer::Due() {
    dispatch_.Tick([this] {
        if (OnTimer) OnTimer(this);
    });
}

}  // namespace platform
