#include "activity/MaskThumbnail.h"

#include <algorithm>

#include "detect/FrameGeometry.h"

namespace activity {

MaskThumbnail SampleMaskThumbnail(const platform::TBitmap& mask) {
    MaskThumbnail thumbnail;
    if (mask.Empty()) return thumbnail;
    if (mask.PixelFormat() != platform::TPixelFormat::pf24bit) {
        platform::TBitmap rgb(mask);
        rgb.SetPixelFormat(platform::TPixelFormat::pf24bit);
        return SampleMaskThumbnail(rgb);
    }
    const int width = std::min(mask.Width(), changecam::FrameWidth);
    const int height = std::min(mask.Height(), changecam::FrameHeight);
    if (width == changecam::FrameWidth) {
        // The whole region's width, as the capture windows make it: a fixed step between the
        // pixels read, each one load at a constant offset.
        constexpr int kStep = 3 * (changecam::FrameWidth / kMaskThumbWidth);
        static_assert(changecam::FrameWidth % kMaskThumbWidth == 0);
        for (int y = 0; y < kMaskThumbHeight; ++y) {
            const std::uint8_t* row = mask.ScanLine(y * height / kMaskThumbHeight);
            // Eight pixels' bytes side by side in a word, then their top bits gathered into
            // one byte by one multiplication, lowest pixel lowest.
            std::uint64_t bits = 0;
#pragma GCC unroll 8
            for (int x8 = 0; x8 < kMaskThumbWidth; x8 += 8) {
                std::uint64_t bytes = 0;
#pragma GCC unroll 8
                for (int i = 0; i < 8; ++i) bytes |= static_cast<std::uint64_t>(row[kStep * (x8 + i)]) << (8 * i);
                bits |= ((bytes & 0x8080808080808080u) * 0x0002040810204081u >> 56) << x8;
            }
            thumbnail.rows[static_cast<std::size_t>(y)] = bits;
        }
        return thumbnail;
    }
    std::array<int, kMaskThumbWidth> from_x{};
    for (int x = 0; x < kMaskThumbWidth; ++x) from_x[static_cast<std::size_t>(x)] = 3 * (x * width / kMaskThumbWidth);
    for (int y = 0; y < kMaskThumbHeight; ++y) {
        const std::uint8_t* row = mask.ScanLine(y * height / kMaskThumbHeight);
        std::uint64_t bits = 0;
        for (int x = 0; x < kMaskThumbWidth; ++x) {
            bits |= static_cast<std::uint64_t>(row[from_x[static_cast<std::size_t>(x)]] >> 7) << x;
        }
        thumbnail.rows[static_cast<std::size_t>(y)] = bits;
    }
    return thumbnail;
}

}  // namespace activity
