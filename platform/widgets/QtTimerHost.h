#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <map>
#include <memory>

#include "platform/core/TimerHost.h"

class QTimer;

namespace platform {

// Timers on Qt's event loop. Qt's own timers take at most 2^31 - 1 ms, so a longer interval
// is waited out in single-shot pieces; a shorter one repeats on a Qt timer of its own.
class QtTimerHost final : public TimerHost {
public:
    QtTimerHost();
    ~QtTimerHost() override;
    QtTimerHost(const QtTimerHost&) = delete;
    QtTimerHost& operator=(const QtTimerHost&) = delete;

    std::int64_t NowMs() const override;
    TimerId Arm(std::uint32_t interval_ms, std::function<void()> due) override;
    void Disarm(TimerId id) override;
    void Restart(TimerId id, std::uint32_t first_ms) override;

private:
    struct Armed;
    // The next tick first_ms from now, the following ones an interval apart.
    void Start(TimerId id, std::int64_t first_ms);
    void Schedule(Armed& armed);
    void Fire(TimerId id);

    QElapsedTimer clock_;
    TimerId next_id_ = 1;
    std::map<TimerId, std::unique_ptr<Armed>> timers_;
};

}  // namespace platform
