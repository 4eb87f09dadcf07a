#pragma once
// An event's mask as its row shows it: the nearest pixel of the mask's region for each of
// kMaskThumbWidth x kMaskThumbHeight places, white or not, one bit each. Sampled while the
// tick's mask is there, so that an event keeps 384 bytes of its mask, not a copy of the whole
// region; the large view makes the mask again from the event's frame and background.

#include <array>
#include <cstdint>

#include "platform/graphics/Bitmap.h"

namespace activity {

inline constexpr int kMaskThumbWidth = 64;  // the bits of one word
inline constexpr int kMaskThumbHeight = 48;

struct MaskThumbnail {
    // Row y's bit x is the pixel at column x.
    std::array<std::uint64_t, kMaskThumbHeight> rows{};

    bool White(int x, int y) const { return (rows[static_cast<std::size_t>(y)] >> x & 1u) != 0; }
};

// The pixel (x * w / kMaskThumbWidth, y * h / kMaskThumbHeight) of the mask's region, w x h,
// for each place: white where its first byte is 255, black where it is 0, as a mask's are.
MaskThumbnail SampleMaskThumbnail(const platform::TBitmap& mask);

}  // namespace activity
