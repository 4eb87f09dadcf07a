#include "platform/core/ThreadAlarm.h"

#include <chrono>
#include <system_error>

namespace platform {

std::unique_ptr<Alarm> TimerHost::MakeAlarm(std::function<void()> job) {
    return std::make_unique<ThreadAlarm>(*this, std::move(job));
}

ThreadAlarm::~ThreadAlarm() {
    {
        const std::lock_guard lock(m_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void ThreadAlarm::Set(std::int64_t at_ms) {
    {
        const std::lock_guard lock(m_);
        at_ms_ = at_ms;
        if (!thread_.joinable()) {
            try {
                thread_ = std::thread(&ThreadAlarm::Run, this);
            } catch (const std::system_error&) {
                // No thread to be had: the job does not run, and whoever set it finds out
                // otherwise (a preview's window looks in at its own ticks).
                at_ms_.reset();
                return;
            }
        }
    }
    wake_.notify_all();
}

void ThreadAlarm::Run() {
    std::unique_lock lock(m_);
    while (!stop_) {
        if (!at_ms_) {
            wake_.wait(lock);
            continue;
        }
        const std::int64_t left_ms = *at_ms_ - clock_.NowMs();
        if (left_ms > 0) {
            wake_.wait_for(lock, std::chrono::milliseconds(left_ms));
            continue;
        }
        at_ms_.reset();
        lock.unlock();
        job_();
        lock.lock();
    }
}

}  // namespace platform
