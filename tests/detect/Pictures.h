#pragma once
// Pictures for the pixel tests: 24-bit bitmaps filled from a seed, and pixel access by bytes.

#include <cstdint>
#include <random>

#include "platform/graphics/Bitmap.h"

namespace changecam::testing {

inline platform::TBitmap RandomPicture(int width, int height, std::uint32_t seed,
                                       platform::TPixelFormat format = platform::TPixelFormat::pf24bit) {
    platform::TBitmap bitmap;
    bitmap.SetPixelFormat(format);
    bitmap.SetSize(width, height);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (std::size_t i = 0; i < bitmap.ScanLineBytes(); ++i) {
            row[i] = static_cast<std::uint8_t>(byte(random));
        }
    }
    return bitmap;
}

// Bytes b0, b1, b2 (blue, green, red) of pixel (x, y) of a 24-bit bitmap.
struct Bytes {
    std::uint8_t b0, b1, b2;
    friend bool operator==(const Bytes&, const Bytes&) = default;
};

inline Bytes PixelBytes(const platform::TBitmap& bitmap, int x, int y) {
    const std::uint8_t* p = bitmap.ScanLine(y) + 3 * x;
    return {p[0], p[1], p[2]};
}

inline void SetPixelBytes(platform::TBitmap& bitmap, int x, int y, Bytes bytes) {
    std::uint8_t* p = bitmap.ScanLine(y) + 3 * x;
    p[0] = bytes.b0;
    p[1] = bytes.b1;
    p[2] = bytes.b2;
}

inline platform::TBitmap Copy(const platform::TBitmap& bitmap) {
    platform::TBitmap copy;
    copy.Assign(bitmap);
    return copy;
}

}  // namespace changecam::testing
