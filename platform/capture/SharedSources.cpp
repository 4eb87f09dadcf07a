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
        : owner_(owner), key_(std::move(key)), choice_(std::move(choice)), scene_index_(scene_index),
          sized_(std::make_shared<FramesAtSize>(choice_.width, choice_.height)) {}
    ~Handle() override { Stop(); }

    void Start() override {
        if (!taken_) taken_ = &owner_.Take(key_, choice_, scene_index_, sized_);
    }
    void Stop() override {
        if (!taken_) return;
        // The source may run on for other users and linger: this user's listeners go now.
        for (const FrameListeners::Id id : listening_) taken_->StopListening(id);
        listening_.clear();
        taken_ = nullptr;
        owner_.LetGo(key_, sized_);
    }
    FrameListeners::Id Listen(FrameListener listener) override {
        if (!taken_) return 0;
        const FrameListeners::Id id = taken_->Listen(
            [sized = sized_, listener = std::move(listener)](const std::shared_ptr<const Frame>& frame) {
                listener(sized->Of(frame));
            });
        if (id != 0) listening_.push_back(id);
        return id;
    }
    void StopListening(FrameListeners::Id id) override {
        const auto it = std::find(listening_.begin(), listening_.end(), id);
        if (it == listening_.end()) return;
        listening_.erase(it);
        taken_->StopListening(id);
    }
    std::shared_ptr<const Frame> Latest() override { return taken_ ? sized_->Of(taken_->Latest()) : nullptr; }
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
    // The source's frames at this user's size; shared with the listeners on the source's thread.
    std::shared_ptr<FramesAtSize> sized_;
};

SharedSources::~SharedSources() {
    // The armed callbacks hold this object's address, so they are disarmed before it goes.
    for (auto& [key, entry] : entries_) CancelLinger(entry);
    entries_.clear();
}

std::unique_ptr<FrameSource> SharedSources::Open(const SourceChoice& choice, int scene_index) {
    return std::make_unique<Handle>(*this, KeyOf(choice, scene_index), choice, scene_index);
}

FrameSource& SharedSources::Take(const std::string& key, const SourceChoice& choice, int scene_index,
                                 std::shared_ptr<FramesAtSize> sized) {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        Entry entry;
        entry.source = provider_.Make(choice, scene_index);
        entry.choice = choice;
        entry.scene_index = scene_index;
        entry.running = {choice.width, choice.height};
        entry.source->Start();
        it = entries_.emplace(key, std::move(entry)).first;
    }
    Entry& entry = it->second;
    CancelLinger(entry);
    entry.users.push_back(std::move(sized));
    // Only the one taking it now holds no pointer to the source yet: then it may be made anew.
    const bool alone = entry.users.size() == 1;
    if (alone) entry.choice = choice;
    Fit(entry, alone);
    return *entry.source;
}

void SharedSources::Fit(Entry& entry, bool may_remake) {
    if (entry.users.empty()) return;
    Size wanted;
    for (const auto& user : entry.users) {
        wanted.width = std::max(wanted.width, user->width());
        wanted.height = std::max(wanted.height, user->height());
    }
    if (wanted != entry.running) {
        if (entry.source->Resize(wanted.width, wanted.height)) {
            entry.running = wanted;
        } else if (may_remake) {
            SourceChoice choice = entry.choice;
            choice.width = wanted.width;
            choice.height = wanted.height;
            // Only sources that open nothing (the test scene, a refused choice) cannot resize,
            // so the new one meets no device still closing.
            entry.source = provider_.Make(choice, entry.scene_index);
            entry.source->Start();
            entry.running = wanted;
        }
        // Else users point at this source: it stays at its size, and they get scaled frames.
    }
    for (const auto& user : entry.users) {
        user->Scale(user->width() != entry.running.width || user->height() != entry.running.height);
    }
}

void SharedSources::LetGo(const std::string& key, const std::shared_ptr<FramesAtSize>& sized) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return;
    Entry& entry = it->second;
    const auto mine = std::find(entry.users.begin(), entry.users.end(), sized);
    if (mine == entry.users.end()) return;
    entry.users.erase(mine);
    if (!entry.users.empty()) {
        // The users left may all ask less than the one that went.
        Fit(entry, false);
        return;
    }
    try {
        entry.linger = timers_.Arm(kSourceLingerMs, [this, key] {
            const auto found = entries_.find(key);
            if (found == entries_.end() || !found->second.users.empty()) return;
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
