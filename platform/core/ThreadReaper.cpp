/*
 * Takes over threads that are about to end and joins them one at a time on a thread of its own, so
 * that whoever hands one in need not wait. Adopt queues a thread, Reap joins it, and Pending and
 * FinishBy look at what is left, all through one State guarded by its mutex.
 */
#include "platform/core/ThreadReaper.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace platform {

struct ThreadReaper::State {
    struct Adopted {
        std::thread thread;
        std::string what;
    };

    std::mutex m;
    std::condition_variable wake;      // for the reaper's thread
    std::condition_variable progress;  // for FinishBy
    std::deque<Adopted> queue;
    std::string joining;  // what the reaper's thread waits for now
    // Covers the thread that has left the queue but is not joined yet; without it FinishBy would
    // take an empty queue for finished work.
    bool busy = false;
    bool closing = false;
};

namespace {

// Holds the state itself: when a thread never ends, this one is left behind with it, and the
// reaper object may be gone.
void Reap(std::shared_ptr<ThreadReaper::State> state) {
    std::unique_lock lock(state->m);
    while (true) {
        state->wake.wait(lock, [&] { return state->closing || !state->queue.empty(); });
        if (state->queue.empty()) break;  // closing, and nothing left to wait for
        ThreadReaper::State::Adopted next = std::move(state->queue.front());
        state->queue.pop_front();
        state->joining = std::move(next.what);
        state->busy = true;
        // A join can last as long as the thread does, so the lock is released to keep Adopt,
        // Pending and FinishBy from waiting with it.
        lock.unlock();
        next.thread.join();
        lock.lock();
        state->busy = false;
        state->joining.clear();
        state->progress.notify_all();
    }
}

}  // namespace

ThreadReaper::ThreadReaper(std::chrono::milliseconds patience)
    : patience_(patience), state_(std::make_shared<State>()), reaper_(&Reap, state_) {}

ThreadReaper::~ThreadReaper() {
    const bool all_ended = FinishBy(Clock::now() + patience_).empty();
    {
        const std::lock_guard lock(state_->m);
        state_->closing = true;
    }
    state_->wake.notify_one();
    // Joining after a missed deadline could wait without end, and destroying a std::thread that is
    // still joinable ends the program, so the reaper's thread is detached instead.
    if (all_ended) {
        reaper_.join();
    } else {
        reaper_.detach();
    }
}

void ThreadReaper::Adopt(std::thread finishing, std::string what) {
    // Joining a thread that is not joinable would throw on the reaper's thread.
    if (!finishing.joinable()) return;
    {
        const std::lock_guard lock(state_->m);
        state_->queue.push_back({std::move(finishing), std::move(what)});
    }
    state_->wake.notify_one();
}

int ThreadReaper::Pending() {
    const std::lock_guard lock(state_->m);
    return static_cast<int>(state_->queue.size()) + (state_->busy ? 1 : 0);
}

// Returns the names still unfinished, in the order adopted: with a being joined and b queued, the
// result is a, b. Empty means that all have ended.
std::vector<std::string> ThreadReaper::FinishBy(Clock::time_point deadline) {
    std::unique_lock lock(state_->m);
    state_->progress.wait_until(lock, deadline, [&] { return state_->queue.empty() && !state_->busy; });
    std::vector<std::string> left;
    if (state_->busy) left.push_back(state_->joining);
    for (const State::Adopted& adopted : state_->queue) left.push_back(adopted.what);
    return left;
}

}  // namespace platform
