/*
 * Keeps a set of callbacks that can change while frames are being told. Tell works through a
 * snapshot of the list, while the flag and call count in each shared entry let Remove shut out new
 * calls and wait for running ones. One mutex guards the list, flags and counts, but is released
 * around each callback.
 */
#include "platform/video/FrameListeners.h"

#include <algorithm>

namespace platform {

FrameListeners::Id FrameListeners::Add(FrameListener listener) {
    auto entry = std::make_shared<Entry>(std::move(listener));
    const std::lock_guard lock(m_);
    const Id id = next_++;
    auto list = std::make_shared<List>(*listeners_);
    list->emplace_back(id, std::move(entry));
    listeners_ = std::move(list);
    return id;
}

void FrameListeners::Remove(Id id) {
    FrameListener gone;
    {
        std::unique_lock lock(m_);
        const auto found = std::find_if(listeners_->begin(), listeners_->end(), [id](const auto& e) { return e.first == id; });
        if (found == listeners_->end()) return;
        const std::shared_ptr<Entry> entry = found->second;
        auto list = std::make_shared<List>();
        for (const auto& e : *listeners_) {
            if (e.first != id) list->push_back(e);
        }
        listeners_ = std::move(list);
        // Set before the wait: Tell checks it under the same lock, so from here the count can only
        // fall.
        entry->removed = true;
        // Only a call of this listener already running is waited for.
        call_ended_.wait(lock, [&] { return entry->calls == 0; });
        gone = std::move(entry->listener);
    }
    // `gone` (and whatever it holds) ends here, on this thread, outside the lock.
}

void FrameListeners::Tell(const std::shared_ptr<const Frame>& frame) {
    std::shared_ptr<const List> list;
    {
        const std::lock_guard lock(m_);
        list = listeners_;
    }
    for (const auto& [id, entry] : *list) {
        {
            const std::lock_guard lock(m_);
            // The snapshot may be older than a removal, so the entry itself has to be asked.
            if (entry->removed) continue;
            ++entry->calls;
        }
        // The destructor counts the call down even when the listener throws; otherwise Remove
        // would wait forever.
        struct CallEnd {
            FrameListeners& set;
            Entry& entry;
            ~CallEnd() {
                const std::lock_guard lock(set.m_);
                if (--entry.calls == 0 && entry.removed) set.call_ended_.notify_all();
            }
        } end{*this, *entry};
        entry->listener(frame);
    }
}

}  // namespace platform
