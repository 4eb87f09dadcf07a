#pragma once
// Shared memory (a System V segment attached with MIT-SHM) that a preview's images are copied
// into for the server to read: buffers taken in turn, each written again only once the server
// has read what was put from it (see X11ReadFences).

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>

#include "platform/screen/X11ReadFences.h"

namespace platform {

class SharedMemoryRing {
public:
    static constexpr int kBuffers = 6;

    struct Buffer {
        std::size_t offset = 0;
        ServerReading reading;
    };

    explicit SharedMemoryRing(xcb_connection_t* c) : c_(c) {}
    SharedMemoryRing(const SharedMemoryRing&) = delete;
    SharedMemoryRing& operator=(const SharedMemoryRing&) = delete;

    // kBuffers buffers of bytes_each, attached by the server (a round trip); false when the
    // memory or the server refuses.
    bool Attach(std::size_t bytes_each);
    // Detached by the server, which is done with it before it goes from this side (a round
    // trip). The fences of its buffers must have gone first.
    void Detach();
    bool Attached() const { return segment_ != 0; }
    std::size_t BytesEach() const { return bytes_each_; }
    std::uint32_t Segment() const { return segment_; }  // the server's name for it
    // The buffer whose turn it is; the turn passes on.
    Buffer& Next();
    std::uint8_t* MemoryOf(const Buffer& buffer) { return memory_ + buffer.offset; }
    void Mark(std::uint32_t fence) {
        for (Buffer& b : buffers_) b.reading.Mark(fence);
    }

private:
    xcb_connection_t* c_;
    std::uint32_t segment_ = 0;  // 0 when none
    std::uint8_t* memory_ = nullptr;
    std::size_t bytes_each_ = 0;
    Buffer buffers_[kBuffers];
    int next_ = 0;
};

}  // namespace platform
