#include "platform/widgets/QtTimerHost.h"

#include <QTimer>
#include <algorithm>
#include <limits>

#include "platform/core/Exceptions.h"

namespace platform {

namespace {
constexpr std::int64_t kLongestQtWaitMs = std::numeric_limits<int>::max();
}

struct QtTimerHost::Armed {
    std::int64_t interval_ms;
    std::int64_t next_due_ms;  // while waited out in single-shot pieces
    std::function<void()> due;
    QTimer* timer;          // owned; deleted later since it may be the one whose tick is running
    bool periodic = false;  // Qt's timer repeats at the interval by itself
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
    armed->due = std::move(due);
    armed->timer = new QTimer();
    armed->timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(armed->timer, &QTimer::timeout, [this, id] { Fire(id); });
    timers_[id] = std::move(armed);
    Start(id, interval_ms);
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
    if (timers_.contains(id)) Start(id, first_ms);
}

void QtTimerHost::Start(TimerId id, std::int64_t first_ms) {
    Armed& armed = *timers_.at(id);
    armed.next_due_ms = NowMs() + first_ms;
    // A repeating Qt timer is registered once: a preview's 30 ms tick then costs the event
    // loop no unregistering and registering anew. Its precise kind keeps the periods from
    // the start and skips, rather than bunches, ticks that came late, as the seam promises.
    const bool periodic = first_ms == armed.interval_ms && armed.interval_ms <= kLongestQtWaitMs;
    armed.periodic = periodic;
    armed.timer->setSingleShot(!periodic);
    if (periodic) {
        armed.timer->start(static_cast<int>(armed.interval_ms));
    } else {
        Schedule(armed);
    }
}

void QtTimerHost::Schedule(Armed& armed) {
    const std::int64_t wait = std::clamp<std::int64_t>(armed.next_due_ms - NowMs(), 0, kLongestQtWaitMs);
    armed.timer->start(static_cast<int>(wait));
}

void QtTimerHost::Fire(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    Armed& armed = *it->second;
    if (!armed.periodic) {
        if (armed.next_due_ms > NowMs()) {  // a long wait waited out in pieces
            Schedule(armed);
            return;
        }
        if (armed.interval_ms <= kLongestQtWaitMs) {
            // The first tick came after a wait of its own: the interval repeats from here.
            armed.periodic = true;
            armed.timer->setSingleShot(false);
            armed.timer->start(static_cast<int>(armed.interval_ms));
        } else {
            // No tick that came late brings a burst of catch-up ticks.
            armed.next_due_ms += armed.interval_ms;
            if (armed.next_due_ms <= NowMs()) armed.next_due_ms = NowMs() + armed.interval_ms;
            Schedule(armed);
        }
    }
    auto due = armed.due;  // the tick may disarm this timer
    due();
}

}  // namespace platform
