#include "activity/Thumbnail.h"

#include <bit>
#include <cstring>
#include <vector>

namespace activity {

static_assert(std::endian::native == std::endian::little, "a pixel's bytes are read as one RGB32 word");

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
        if (step != 0) {
            // A whole number of source pixels to each: one step, no table read a pixel.
            const std::uint8_t* from = row;
            for (int x = 0; x < whole; ++x, from += step) {
                std::uint32_t bgr;
                std::memcpy(&bgr, from, sizeof bgr);
                out[x] = bgr | 0xff000000u;
            }
        } else {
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

void ThumbnailInto(const MaskThumbnail& mask, QImage& image, int x0) {
    const qsizetype out_step = image.bytesPerLine();
    std::uint8_t* out_row = image.bits() + static_cast<std::size_t>(x0) * sizeof(QRgb);
    for (int y = 0; y < kMaskThumbHeight; ++y, out_row += out_step) {
        auto* out = reinterpret_cast<QRgb*>(out_row);
        const std::uint64_t bits = mask.rows[static_cast<std::size_t>(y)];
        // 0xff000000 for a clear bit, 0xffffffff for a set one: no branch a pixel.
        for (int x = 0; x < kMaskThumbWidth; ++x) out[x] = 0xff000000u | (0u - static_cast<std::uint32_t>(bits >> x & 1u));
    }
}

}  // namespace activity
