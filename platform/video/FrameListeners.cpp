/*
 * One mutex guards the listener map and stays held during Tell, so Remove waits for running
 * listeners.
 */
#include "platform/video/FrameListeners.h"

#include <utility>

namespace platform {

FrameListeners::Id FrameListeners::Add(FrameListener listener) {
    const std::lock_guard lock(m_);
    const Id id = next_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void FrameListeners::Remove(Id id) {
    const std::lock_guard lock(m_);
    listeners_.erase(id);
}

void FrameListeners::Tell(const std::shared_ptr<const Frame>& frame) {
    const std::lock_guard lock(m_);
    // Ids ascend, so listeners run in the order they were added.
    for (const auto& [id, listener] : listeners_) listener(frame);
}

}  // namespace platform
