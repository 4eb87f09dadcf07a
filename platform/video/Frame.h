#pragma once
// One picture as the capture window receives it: four bytes a pixel, B,G,R and one unused
// byte (255), top row first, each row `stride` bytes after the one above. That is the layout a
// screen image of 32 bits takes as it stands, so a preview paints a frame without converting
// it; a snapshot file takes three of the four bytes.
//
// The pixels are the frame's own (`bgrx`), or borrowed from the decoder that made them
// (`borrowed`, kept alive by `keeper` for as long as the frame lives), so a decoded frame
// reaches the screen without a copy. Borrowed pixels may lie in memory that the display server
// can map as well (`mappable`): the preview then has the server read them where they lie.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

inline constexpr std::size_t kFrameBytesPerPixel = 4;

// A memory file (memfd) that holds frames: another process maps it from its descriptor.
struct MappableMemory {
    int fd = -1;  // open for as long as the memory lives
    std::size_t bytes = 0;
    // The file's inode: no other file has it while this one is open or mapped anywhere.
    std::uint64_t id = 0;
    // Held by this memory alone: whoever must know when it goes (the display server maps the
    // file until told to let go) keeps a weak_ptr to it.
    std::shared_ptr<const bool> alive = std::make_shared<const bool>(true);
};

struct Frame {
    int width = 0;
    int height = 0;
    std::size_t stride = 0;          // at least width * 4
    std::vector<std::uint8_t> bgrx;  // the frame's own pixels; unused while borrowed is set
    const std::uint8_t* borrowed = nullptr;
    std::shared_ptr<const void> keeper;  // what keeps borrowed valid
    const MappableMemory* mappable = nullptr;  // the memory borrowed lies in, if such; kept by keeper
    std::size_t mappable_offset = 0;           // where borrowed lies in it
    std::uint64_t sequence = 0;          // grows with every new frame of a source; same value, same frame

    const std::uint8_t* Pixels() const { return borrowed != nullptr ? borrowed : bgrx.data(); }
    const std::uint8_t* Row(int y) const { return Pixels() + static_cast<std::size_t>(y) * stride; }
    // Of a frame's own pixels only.
    std::uint8_t* MutableRow(int y) { return bgrx.data() + static_cast<std::size_t>(y) * stride; }
    // The B,G,R,x bytes of the pixel at x, y.
    const std::uint8_t* At(int x, int y) const { return Row(y) + static_cast<std::size_t>(x) * kFrameBytesPerPixel; }
    std::uint8_t* MutableAt(int x, int y) { return MutableRow(y) + static_cast<std::size_t>(x) * kFrameBytesPerPixel; }
    // The pixels cover width x height (a frame cut short does not).
    bool Whole() const {
        if (width <= 0 || height <= 0 || stride < static_cast<std::size_t>(width) * kFrameBytesPerPixel) return false;
        return borrowed != nullptr || bgrx.size() >= stride * static_cast<std::size_t>(height);
    }
};

// A frame of its own, rows packed, every pixel B = G = R = level.
Frame SolidFrame(int width, int height, std::uint8_t level = 0);

}  // namespace platform
