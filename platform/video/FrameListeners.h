#pragma once
// Who is told of each new frame as it arrives, on the thread that made it: a preview that puts
// frames on the screen as they come needs no timer of its own to wake it for each one.
//
// Add and Remove may be called from any thread. Tell runs the listeners with no lock held, so
// that a listener that waits (on the display server, say) holds up nobody but its own removal:
// once Remove returns, its listener neither runs nor will run, and it has been destroyed on the
// remover's thread. A listener must not Add or Remove listeners of the same set.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/video/Frame.h"

namespace platform {

using FrameListener = std::function<void(const std::shared_ptr<const Frame>&)>;

class FrameListeners {
public:
    using Id = std::uint64_t;  // never 0

    Id Add(FrameListener listener);
    void Remove(Id id);
    void Tell(const std::shared_ptr<const Frame>& frame);

private:
    struct Entry {
        explicit Entry(FrameListener l) : listener(std::move(l)) {}
        FrameListener listener;
        int calls = 0;         // running now; guarded by m_
        bool removed = false;  // guarded by m_
    };
    using List = std::vector<std::pair<Id, std::shared_ptr<Entry>>>;

    std::mutex m_;
    std::condition_variable call_ended_;
    // Replaced, never changed, so that Tell takes it without copying it a frame.
    std::shared_ptr<const List> listeners_ = std::make_shared<const List>();
    Id next_ = 1;
};

}  // namespace platform
