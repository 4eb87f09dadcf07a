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
// A shared source runs at the largest frame size its windows ask (the largest width, the
// largest height): a window that asks another size than the source runs at gets the frames
// scaled to its own. A lone window that asks another size has the source restart at it in
// place (FrameSource::Resize), which lets go of the device before it opens it again.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/capture/SourceProvider.h"
#include "platform/core/TimerHost.h"
#include "platform/video/FrameScale.h"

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
    struct Size {
        int width = 0;
        int height = 0;
        bool operator==(const Size&) const = default;
    };
    struct Entry {
        std::unique_ptr<FrameSource> source;
        SourceChoice choice;  // what source was made from
        int scene_index = 0;
        // One for each user: the size it asked, and its frames at that size.
        std::vector<std::shared_ptr<FramesAtSize>> users;
        Size running;
        std::optional<TimerHost::TimerId> linger;
    };

    FrameSource& Take(const std::string& key, const SourceChoice& choice, int scene_index,
                      std::shared_ptr<FramesAtSize> sized);
    void LetGo(const std::string& key, const std::shared_ptr<FramesAtSize>& sized);
    // Brings the source to the size its users ask: resized in place, or made anew when
    // `may_remake` (nobody holds it yet); a source that can do neither keeps its size.
    void Fit(Entry& entry, bool may_remake);
    void CancelLinger(Entry& entry);

    SourceProvider& provider_;
    TimerHost& timers_;
    std::map<std::string, Entry> entries_;
};

}  // namespace platform
