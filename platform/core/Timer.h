#pragma once
#include <cstdint>
#include <optional>

#include "platform/core/ErrorBoxListener.h"
#include "platform/core/EventDispatch.h"
#include "platform/core/Object.h"
#include "platform/core/TimerHost.h"

namespace platform {

// A window timer. It ticks while it is switched on and its interval is not 0, once per
// interval counted from the moment it was last armed. Setting Enabled or Interval to the value
// it has does nothing; a change disarms it and, when it is then on with an interval other than
// 0, arms it afresh. When the host refuses a timer, the setter throws EOutOfResources and the
// timer keeps the new setting but stays disarmed.
//
// Its ticks go through the event dispatch, which drops those falling due while an error box is
// open. When the box closes, an armed timer counts afresh from that moment: its next tick
// comes a full interval later, but never sooner than kQuietAfterErrorBoxMs.
class TTimer : public TComponent, private ErrorBoxListener {
public:
    TTimer(std::string name, TimerHost& host, EventDispatch& dispatch);
    ~TTimer() override;
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    std::uint32_t Interval() const { return interval_ms_; }
    void SetInterval(std::uint32_t interval_ms);
    bool Armed() const { return armed_.has_value(); }

    TNotifyEvent OnTimer;

private:
    void ErrorBoxClosed() override;
    void Rearm();
    void Due();

    TimerHost& host_;
    EventDispatch& dispatch_;
    bool enabled_ = true;
    std::uint32_t interval_ms_ = 1000;
    std::optional<TimerHost::TimerId> armed_;
};

}  // namespace platform
