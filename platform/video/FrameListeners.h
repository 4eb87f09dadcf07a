#pragma once
// Who is told of each new frame as it arrives, on the thread that made it: a preview that puts
// frames on the screen as they come needs no timer of its own to wake it for each one.
//
// Add and Remove may be called from any thread; Tell runs every listener in turn, holding a lock
// that Remove also takes, so that once Remove returns its listener neither runs nor will run.
// A listener must not Add or Remove listeners of the same set.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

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
    std::mutex m_;
    std::map<Id, FrameListener> listeners_;
    Id next_ = 1;
};

}  // namespace platform
