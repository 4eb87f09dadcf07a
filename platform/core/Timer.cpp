#include "platform/core/Timer.h"

namespace platform {

TTimer::TTimer(std::string name, TimerHost& host, EventDispatch& dispatch)
    : TComponent(std::move(name)), host_(host), dispatch_(dispatch) {
    // A new timer is on by default, but nothing ticks before the event loop runs; arming here
    // gives the same first tick one interval after creation.
    Rearm();
}

TTimer::~TTimer() {
    if (armed_) host_.Disarm(*armed_);
    dispatch_.Forget(this);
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

void TTimer::Due() {
    dispatch_.Tick(this, [this] {
        // A held tick runs later: the timer may have been switched off in the meantime.
        if (armed_ && OnTimer) OnTimer(this);
    });
}

}  // namespace platform
