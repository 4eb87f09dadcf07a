#pragma once
// Takes threads that have been told to finish and waits for them on a thread of its own, so
// that whoever let them go never waits. Tearing down a camera pipeline can take a while (a
// device closing, a network peer that does not answer); the user-interface thread must not
// be the one that waits for it.
//
// Does: joins every adopted thread, in the background; on destruction, waits for all of them.
// Does not: tell a thread to finish; that is the owner's part before it hands the thread over.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace platform {

class ThreadReaper {
public:
    ThreadReaper();
    ~ThreadReaper();
    ThreadReaper(const ThreadReaper&) = delete;
    ThreadReaper& operator=(const ThreadReaper&) = delete;

    // `finishing` must already have been told to end. Never waits.
    void Adopt(std::thread finishing);

    // Threads adopted and not yet joined.
    int Pending();

private:
    void Run();

    std::mutex m_;
    std::condition_variable wake_;
    std::deque<std::thread> queue_;
    int joining_ = 0;
    bool closing_ = false;
    std::thread reaper_;
};

}  // namespace platform
