#include "activity/Thumbnail.h"

#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace activity {

static_assert(std::endian::native == std::endian::little, "a pixel's bytes are read as one RGB32 word");

namespace {

// A region's row made into a row's thumbnail: five pixels to each.
constexpr std::size_t kRegionStep = 15;

// `pixels` pixels `step` bytes apart, each one four-byte load: a step known here becomes a
// constant offset of each load.
template <std::size_t kStep>
void StepRow(const std::uint8_t* from, QRgb* out, int pixels, std::size_t step) {
    if constexpr (kStep != 0) step = kStep;
#pragma GCC unroll 8
    for (int x = 0; x < pixels; ++x, from += step) {
        std::uint32_t bgr;
        std::memcpy(&bgr, from, sizeof bgr);
        out[x] = bgr | 0xff000000u;
    }
}

}  // namespace

QImage Thumbnail(const platform::TBitmap& bitmap, int width, int height) {
    if (bitmap.Empty() || width <= 0 || height <= 0) return {};
    QImage image(width, height, QImage::Format_RGB32);
    ThumbnailInto(bitmap, image, 0, width, height);
    return image;
}

void ThumbnailInto(const platform::TBitmap& bitmap, QImage& image, int x0, int width, int height) {
    if (bitmap.Empty() || width <= 0 || height <= 0) return;
    if (bitmap.PixelFormat() != platform::TPixelFormat::pf24bit) {
        platform::TBitmap rgb(bitmap);
        rgb.SetPixelFormat(platform::TPixelFormat::pf24bit);
        ThumbnailInto(rgb, image, x0, width, height);
        return;
    }
    std::vector<std::size_t> from_x(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) from_x[static_cast<std::size_t>(x)] = 3 * static_cast<std::size_t>(x * bitmap.Width() / width);
    // One four-byte load a pixel: blue, green and red in the low bytes as RGB32 keeps them,
    // the byte after them ignored. The last pixels of a row, where that byte may lie past the
    // row, take theirs one by one.
    const std::size_t row_bytes = bitmap.ScanLineBytes();
    int whole = width;
    while (whole > 0 && from_x[static_cast<std::size_t>(whole - 1)] + 4 > row_bytes) --whole;
    const std::size_t step = bitmap.Width() % width == 0 ? 3 * static_cast<std::size_t>(bitmap.Width() / width) : 0;
    const int source_height = bitmap.Height();
    const qsizetype out_step = image.bytesPerLine();
    std::uint8_t* out_row = image.bits() + static_cast<std::size_t>(x0) * sizeof(QRgb);
    for (int y = 0; y < height; ++y, out_row += out_step) {
        const std::uint8_t* row = bitmap.ScanLine(y * source_height / height);
        auto* out = reinterpret_cast<QRgb*>(out_row);
        if (step == kRegionStep) {
            StepRow<kRegionStep>(row, out, whole, step);
        } else if (step != 0) {
            StepRow<0>(row, out, whole, step);
        } else {
#pragma GCC unroll 4
            for (int x = 0; x < whole; ++x) {
                std::uint32_t bgr;
                std::memcpy(&bgr, row + from_x[static_cast<std::size_t>(x)], sizeof bgr);
                out[x] = bgr | 0xff000000u;
            }
        }
        for (int x = whole; x < width; ++x) {
            const std::uint8_t* p = row + from_x[static_cast<std::size_t>(x)];
            out[x] = qRgb(p[2], p[1], p[0]);
        }
    }
}

namespace {

// Four pixels of a mask for each four bits, bit 0 leftmost.
constexpr std::array<std::array<std::uint32_t, 4>, 16> kFourPixels = [] {
    std::array<std::array<std::uint32_t, 4>, 16> table{};
    for (std::size_t bits = 0; bits < 16; ++bits) {
        for (std::size_t x = 0; x < 4; ++x) table[bits][x] = (bits >> x & 1u) != 0 ? 0xffffffffu : 0xff000000u;
    }
    return table;
}();

}  // namespace

void ThumbnailInto(const MaskThumbnail& mask, QImage& image, int x0) {
    const qsizetype out_step = image.bytesPerLine();
    std::uint8_t* out_row = image.bits() + static_cast<std::size_t>(x0) * sizeof(QRgb);
    for (int y = 0; y < kMaskThumbHeight; ++y, out_row += out_step) {
        const std::uint64_t bits = mask.rows[static_cast<std::size_t>(y)];
        // Sixteen bytes copied for each four pixels.
#pragma GCC unroll 16
        for (int x = 0; x < kMaskThumbWidth; x += 4) {
            std::memcpy(out_row + static_cast<std::size_t>(x) * sizeof(QRgb), kFourPixels[bits >> x & 15u].data(), 16);
        }
    }
}

}  // namespace activity
