#pragma once
// The words that bitmaps, their pixel store and the bitmap-file reader share: pixel formats,
// channel masks and the largest picture a load accepts. Apart from Bitmap.h, so that the
// pixel store and the reader need not see the bitmap class that is built on them.

#include <cstdint>

#include "platform/graphics/Color.h"

namespace platform {

enum class TPixelFormat {
    pfDevice,  // an empty bitmap that has no pixels yet
    pf1bit,
    pf4bit,
    pf8bit,
    pf16bit,
    pf24bit,
    pf32bit,
};

// What Pixel answers for a point outside the bitmap.
inline constexpr TColor kInvalidColor = 0xFFFFFFFFu;

// Where red, green and blue sit in a pixel of a pf16bit or pf32bit bitmap.
struct TBitFields {
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
    friend bool operator==(const TBitFields&, const TBitFields&) = default;
};

// The largest picture a load accepts. A picture whose pixels at 32 bits each would need more
// than max_bytes is refused, so that it stays within the bound in every pixel format. A
// snapshot is a few megapixels; the bound keeps a tiny compressed file from asking for a
// picture of gigabytes while staying far above any camera's frame.
struct TBmpLimits {
    int max_width = 65535;
    int max_height = 65535;
    std::uint64_t max_bytes = std::uint64_t{256} << 20;
};

}  // namespace platform
