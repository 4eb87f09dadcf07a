#pragma once
// Lets capture windows that show the same camera, URL or file share one running source: one
// device open, one network connection. A camera streams to one reader only, so a second open
// of it would fail as busy; both channels on the one camera of a machine is the usual case.
//
// Does: start a source for its first user, hand every user the same frames, keep it running
// a moment after the last user lets go (a repeated setup lets go and takes it again at once,
// which must not close and reopen the device), then stop it.
// Does not: share the built-in test scene between windows (each window has a scene of its
// own), or grab and save for a window: each window keeps its own frame buffer.
//
// A shared source runs at the frame size asked by the window that started it.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/capture/SourceProvider.h"
#include "platform/core/TimerHost.h"

namespace platform {

inline constexpr std::uint32_t kSourceLingerMs = 1500;

class SharedSources {
public:
    SharedSources(SourceProvider& provider, TimerHost& timers) : provider_(provider), timers_(timers) {}
    ~SharedSources();
    SharedSources(const SharedSources&) = delete;
    SharedSources& operator=(const SharedSources&) = delete;

    // A handle on the source for `choice`. Its Start() takes the source (starting it for its
    // first user), its Stop() and destructor let it go. Handles must not outlive this object.
    std::unique_ptr<FrameSource> Open(const SourceChoice& choice, int scene_index);

    // Sources that are running, lingering ones included.
    int Running() const { return static_cast<int>(entries_.size()); }

private:
    class Handle;
    struct Entry {
        std::unique_ptr<FrameSource> source;
        int users = 0;
        int width = 0;
        int height = 0;
        std::optional<TimerHost::TimerId> linger;
    };

    FrameSource& Take(const std::string& key, const SourceChoice& choice, int scene_index);
    void LetGo(const std::string& key);
    void CancelLinger(Entry& entry);

    SourceProvider& provider_;
    TimerHost& timers_;
    std::map<std::string, Entry> entries_;
};

}  // namespace platform
