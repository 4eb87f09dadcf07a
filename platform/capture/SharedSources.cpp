/*
 * Shares running sources between handles through a table keyed by what was chosen. A handle's
 * Start takes an entry, which makes and starts the source if there is none yet; its Stop gives the
 * entry back. When the last user has gone, a timer of kSourceLingerMs erases the entry unless
 * someone took it again meanwhile. Nothing here locks, so handles and timer callbacks must not run
 * at the same time on different threads.
 */
#include "platform/capture/SharedSources.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {

namespace {

// The frame size is not part of the key, so a window asking for 1280x720 joins a source in use at
// 640x480. The scene index is, for test scenes alone, so scenes 0 and 1 get separate entries.
std::string KeyOf(const SourceChoice& choice, int scene_index) {
    std::string key = std::to_string(static_cast<int>(choice.kind)) + '\n' + choice.location;
    if (choice.kind == SourceChoice::Kind::TestScene) key += '\n' + std::to_string(scene_index);
    return key;
}

}  // namespace

class SharedSources::Handle final : public FrameSource {
public:
    Handle(SharedSources& owner, std::string key, SourceChoice choice, int scene_index)
        : owner_(owner), key_(std::move(key)), choice_(std::move(choice)), scene_index_(scene_index) {}
    ~Handle() override { Stop(); }

    void Start() override {
        // A repeated Start must not count this handle as a second user, since Stop gives back only
        // one.
        if (!taken_) taken_ = &owner_.Take(key_, choice_, scene_index_);
    }
    void Stop() override {
        if (!taken_) return;
        // The source may run on for other users and linger: this user's listeners go now.
        for (const FrameListeners::Id id : listening_) taken_->StopListening(id);
        listening_.clear();
        // Cleared before LetGo, which destroys the source at once when no timer can be armed.
        taken_ = nullptr;
        owner_.LetGo(key_);
    }
    FrameListeners::Id Listen(FrameListener listener) override {
        const FrameListeners::Id id = taken_ ? taken_->Listen(std::move(listener)) : 0;
        if (id != 0) listening_.push_back(id);
        return id;
    }
    void StopListening(FrameListeners::Id id) override {
        const auto it = std::find(listening_.begin(), listening_.end(), id);
        if (it == listening_.end()) return;
        listening_.erase(it);
        // An id still in the list means taken_ is set: Stop empties both together.
        taken_->StopListening(id);
    }
    std::shared_ptr<const Frame> Latest() override { return taken_ ? taken_->Latest() : nullptr; }
    SourceStatus Status() override {
        if (taken_) return taken_->Status();
        SourceStatus status;
        status.problem = "stopped";
        return status;
    }
    std::string Description() const override { return choice_.label.empty() ? "source" : choice_.label; }

private:
    SharedSources& owner_;
    std::string key_;
    SourceChoice choice_;
    int scene_index_;
    FrameSource* taken_ = nullptr;
    std::vector<FrameListeners::Id> listening_;  // of taken_
};

SharedSources::~SharedSources() {
    // The armed callbacks hold this object's address, so they are disarmed before it goes.
    for (auto& [key, entry] : entries_) CancelLinger(entry);
    entries_.clear();
}

std::unique_ptr<FrameSource> SharedSources::Open(const SourceChoice& choice, int scene_index) {
    return std::make_unique<Handle>(*this, KeyOf(choice, scene_index), choice, scene_index);
}

FrameSource& SharedSources::Take(const std::string& key, const SourceChoice& choice, int scene_index) {
    auto it = entries_.find(key);
    // Nobody watches a lingering source at another size: start afresh at the size now asked.
    if (it != entries_.end() && it->second.users == 0 &&
        (it->second.width != choice.width || it->second.height != choice.height)) {
        CancelLinger(it->second);
        entries_.erase(it);
        it = entries_.end();
    }
    if (it == entries_.end()) {
        Entry entry;
        entry.source = provider_.Make(choice, scene_index);
        entry.width = choice.width;
        entry.height = choice.height;
        // Started before it enters the table, so a Start that throws leaves no entry behind.
        entry.source->Start();
        it = entries_.emplace(key, std::move(entry)).first;
    }
    Entry& entry = it->second;
    CancelLinger(entry);
    ++entry.users;
    return *entry.source;
}

void SharedSources::LetGo(const std::string& key) {
    const auto it = entries_.find(key);
    if (it == entries_.end() || it->second.users == 0) return;
    Entry& entry = it->second;
    if (--entry.users > 0) return;
    try {
        entry.linger = timers_.Arm(kSourceLingerMs, [this, key] {
            const auto found = entries_.find(key);
            if (found == entries_.end() || found->second.users > 0) return;
            CancelLinger(found->second);
            entries_.erase(found);  // stops the source; its teardown does not wait here
        });
    } catch (...) {
        // No timer to wait with: let the source go at once rather than keep it forever.
        entries_.erase(it);
    }
}

void SharedSources::CancelLinger(Entry& entry) {
    if (entry.linger) timers_.Disarm(*entry.linger);
    entry.linger.reset();
}

}  // namespace platform
