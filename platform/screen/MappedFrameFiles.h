#pragma once
// The memory files (memfd) an X server has mapped for a preview (MIT-SHM AttachFd), so that it
// reads frames where they lie, and the frames put from them, each held until the server has
// read it so that its buffer does not go back to its pipeline meanwhile.

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/screen/X11ReadFences.h"
#include "platform/video/Frame.h"

namespace platform {

class MappedFrameFiles {
public:
    // Files the server keeps mapped at most: a pipeline's pool has a handful. The files of a
    // pool that went (a new pipeline, a reconnect) are let go at the next put (DetachGone).
    static constexpr std::size_t kMappedFiles = 16;

    explicit MappedFrameFiles(xcb_connection_t* c) : c_(c) {}
    MappedFrameFiles(const MappedFrameFiles&) = delete;
    MappedFrameFiles& operator=(const MappedFrameFiles&) = delete;

    // Whether the server maps files we pass it: told once, and false from a refusal on.
    bool Possible() const { return possible_; }
    void SetPossible(bool possible) { possible_ = possible; }

    // The server's name for the file, mapped on first use (a round trip); 0 when refused.
    std::uint32_t SegmentOf(const MappableMemory& file);
    // Detaches every file whose memory is gone.
    void DetachGone();
    // Detaches every file and lets every frame held go, once the server has read them.
    void Forget();

    // Frames put in place, oldest first.
    std::size_t HeldCount() const { return held_.size(); }
    ServerReading& OldestHeld() { return held_.front().reading; }
    void DropOldestHeld() { held_.pop_front(); }
    void Hold(std::shared_ptr<const Frame> frame) { held_.push_back(Held{std::move(frame), ServerReading{true, false, 0}}); }
    // The fences the held frames were marked with are gone: so are the frames.
    void DropHeld() { held_.clear(); }
    void Mark(std::uint32_t fence) {
        for (Held& h : held_) h.reading.Mark(fence);
    }

private:
    // A frame put in place, kept until the server has read it.
    struct Held {
        std::shared_ptr<const Frame> frame;
        ServerReading reading;
    };
    // A memory file the server has mapped, by the file's id.
    struct MappedFile {
        std::uint64_t id = 0;
        std::uint32_t segment = 0;
        std::weak_ptr<const bool> alive;  // MappableMemory::alive
    };

    xcb_connection_t* c_;
    bool possible_ = false;
    std::vector<MappedFile> files_;  // oldest first
    std::deque<Held> held_;          // oldest first
};

}  // namespace platform
