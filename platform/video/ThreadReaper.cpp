/*
 * Joins handed-over threads one at a time, in the order they came, with a queue and counters
 * guarded by one mutex.
 */
#include "platform/video/ThreadReaper.h"

#include <utility>

namespace platform {

// The thread uses the other members at once, so reaper_ must stay declared last.
ThreadReaper::ThreadReaper() : reaper_(&ThreadReaper::Run, this) {}

ThreadReaper::~ThreadReaper() {
    {
        const std::lock_guard lock(m_);
        closing_ = true;
    }
    wake_.notify_one();
    reaper_.join();
}

void ThreadReaper::Adopt(std::thread finishing) {
    if (!finishing.joinable()) return;
    {
        const std::lock_guard lock(m_);
        queue_.push_back(std::move(finishing));
    }
    wake_.notify_one();
}

int ThreadReaper::Pending() {
    const std::lock_guard lock(m_);
    return static_cast<int>(queue_.size()) + joining_;
}

void ThreadReaper::Run() {
    std::unique_lock lock(m_);
    while (true) {
        wake_.wait(lock, [&] { return closing_ || !queue_.empty(); });
        if (queue_.empty()) break;  // closing, and nothing left to wait for
        std::thread next = std::move(queue_.front());
        queue_.pop_front();
        ++joining_;
        // Joining without the lock keeps Adopt and Pending from waiting on a slow thread.
        lock.unlock();
        next.join();
        lock.lock();
        --joining_;
    }
}

}  // namespace platform
