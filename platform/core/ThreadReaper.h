#pragma once
// Takes threads that have been told to finish and waits for them on a thread of its own, so
// that whoever let them go never waits. Tearing down a camera pipeline can take a while (a
// device closing, a network peer that does not answer); the user-interface thread must not
// be the one that waits for it.
//
// Does: joins every adopted thread, in the background; waits for them up to a deadline at the
// end, and names the ones that have not ended by then.
// Does not: tell a thread to finish; that is the owner's part before it hands the thread over.
// Nor can it end a thread that never returns (one blocked in open() on a FIFO, say): that one
// is left running, and the process had better end without waiting for it.

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// How long the end of the program waits for teardowns in the background: a normal one takes a
// fraction of a second (a stalled network camera 0.1 to 0.3 s), so what takes longer is stuck.
inline constexpr std::chrono::milliseconds kTeardownPatience{1000};

class ThreadReaper {
public:
    using Clock = std::chrono::steady_clock;

    // `patience`: how long the destructor waits for threads still running.
    explicit ThreadReaper(std::chrono::milliseconds patience = kTeardownPatience);
    // Waits for the adopted threads for at most `patience`; a thread still running then is left
    // to run on, with the reaper's own thread, which outlives this object until it has joined it.
    ~ThreadReaper();
    ThreadReaper(const ThreadReaper&) = delete;
    ThreadReaper& operator=(const ThreadReaper&) = delete;

    // `finishing` must be on its way to an end: told to finish, or ending by itself. `what`
    // names it in FinishBy's answer. Never waits.
    void Adopt(std::thread finishing, std::string what = "a thread");

    // Threads adopted and not yet joined.
    int Pending();

    // Waits until every thread adopted so far has been joined, or until `deadline`, whichever
    // comes first. Names the threads not joined by then, the one being waited for first (those
    // behind it are joined in turn once it has ended); empty when all have ended.
    std::vector<std::string> FinishBy(Clock::time_point deadline);

    struct State;  // shared with the reaper's thread

private:
    std::chrono::milliseconds patience_;
    std::shared_ptr<State> state_;
    std::thread reaper_;
};

}  // namespace platform
