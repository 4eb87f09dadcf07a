#include "platform/widgets/QtTimerHost.h"

#include <QTimer>
#include <algorithm>
#include <limits>

#include "platform/core/Exceptions.h"

namespace platform {

struct QtTimerHost::Armed {
    std::int64_t interval_ms;
    std::int64_t next_due_ms;
    std::function<void()> due;
    QTimer* timer;  // owned; deleted later since it may be the one whose tick is running
};

QtTimerHost::QtTimerHost() { clock_.start(); }

QtTimerHost::~QtTimerHost() {
    for (auto& [id, armed] : timers_) delete armed->timer;
}

std::int64_t QtTimerHost::NowMs() const { return clock_.elapsed(); }

TimerHost::TimerId QtTimerHost::Arm(std::uint32_t interval_ms, std::function<void()> due) {
    const TimerId id = next_id_++;
    auto armed = std::make_unique<Armed>();
    armed->interval_ms = interval_ms;
    armed->next_due_ms = NowMs() + interval_ms;
    armed->due = std::move(due);
    armed->timer = new QTimer();
    armed->timer->setSingleShot(true);
    armed->timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(armed->timer, &QTimer::timeout, [this, id] { Fire(id); });
    timers_[id] = std::move(armed);
    Schedule(id);
    if (!timers_[id]->timer->isActive()) {
        Disarm(id);
        throw EOutOfResources(kNotEnoughTimers);
    }
    return id;
}

void QtTimerHost::Disarm(TimerId id) {
    const auto it = timers_.find(id);
    if (it == timers_.end()) return;
    it->second->timer->stop();
    it->second->timer->deleteLater();
    timers_.erase(it);
}

void QtTimerHost::Restart(TimerId id, std::uint32_t first_ms) {
    const auto it = timers_.find(id);
    if (it == timers_.end()) return;
    it->second->next_due_ms = NowMs() + first_ms;
    Schedule(id);
}

void QtTimerHost::Schedule(TimerId id) {
    Armed& armed = *timers_.at(id);
    const std::int64_t wait = std::clamp<std::int64_t>(armed.next_due_ms - NowMs(), 0,
                                                       std::numeric_limits<int>::max());
    armed.timer->start(static_cast<int>(wait));
}

void QtTimerHost::Fire(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    Armed& armed = *it->second;
    if (armed.next_due_ms > NowMs()) {  // a long interval waited out in pieces
        Schedule(id);
        return;
    }
    // Periods are kept from the arming instant, not from when a slow tick finished; a tick
    // that came late does not bring a burst of catch-up ticks.
    armed.next_due_ms += armed.interval_ms;
    if (armed.next_due_ms <= NowMs()) armed.next_due_ms = NowMs() + armed.interval_ms;
    Schedule(id);
    auto due = armed.due;  // the tick may disarm this timer
    due();
}

}  // namespace platform
