/*
 * Computes row sizes and limits and creates, copies and tidies pixel stores. Stores made here are
 * top-down with each row padded to four bytes, while the copying and clearing code goes through
 * Row() and so accepts bottom-up stores too. Callers check a size with WithinLimits before
 * MakeBlank, which relies on it for its multiplication and allocation.
 */
#include "platform/graphics/BitmapData.h"

#include <cstring>

namespace platform::detail {

int BitsPerPixel(TPixelFormat format) {
    switch (format) {
    case TPixelFormat::pf1bit: return 1;
    case TPixelFormat::pf4bit: return 4;
    case TPixelFormat::pf8bit: return 8;
    case TPixelFormat::pf16bit: return 16;
    case TPixelFormat::pf24bit: return 24;
    case TPixelFormat::pf32bit: return 32;
    case TPixelFormat::pfDevice: break;
    }
    return 0;
}

// Rounds up to whole bytes: 10 pixels at 1 bit need 2 bytes.
std::uint64_t RowBytes(std::uint64_t width, int bits) {
    return (width * static_cast<std::uint64_t>(bits) + 7) / 8;
}

// Rounds up to whole 32-bit units: 5 pixels at 24 bits are 120 bits, giving 4 units or 16 bytes,
// one more than RowBytes.
std::uint64_t PaddedRowBytes(std::uint64_t width, int bits) {
    return (width * static_cast<std::uint64_t>(bits) + 31) / 32 * 4;
}

bool WithinLimits(std::int64_t width, std::int64_t height, const TBmpLimits& limits) {
    // Capping both sides at int limits first keeps the 64-bit product below from overflowing.
    if (width <= 0 || height <= 0 || width > limits.max_width || height > limits.max_height) {
        return false;
    }
    // Four bytes a pixel is the widest format, and no padded row is wider than that.
    return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4 <= limits.max_bytes;
}

std::vector<TColor> GrayPalette(int bits) {
    // Zero bits would make the divisor count - 1 zero below.
    if (bits < 1 || bits > 8) {
        return {};
    }
    const unsigned count = 1u << static_cast<unsigned>(bits);
    std::vector<TColor> palette(count);
    for (unsigned i = 0; i < count; ++i) {
        // Spreads the indices evenly from 0 to 255: at 4 bits index 1 gives 17 and index 15 gives
        // 255; at 1 bit the two levels are 0 and 255.
        const auto level = static_cast<std::uint8_t>(i * 255u / (count - 1));
        palette[i] = MakeColor(level, level, level);
    }
    return palette;
}

TBitFields DefaultBitFields(TPixelFormat format) {
    if (format == TPixelFormat::pf16bit) {
        return {0x7C00u, 0x03E0u, 0x001Fu};
    }
    if (format == TPixelFormat::pf32bit) {
        return {0x00FF0000u, 0x0000FF00u, 0x000000FFu};
    }
    return {};
}

TBitmapData MakeBlank(int width, int height, TPixelFormat format, TFill fill) {
    TBitmapData data;
    data.width = width;
    data.height = height;
    data.format = format;
    const int bits = BitsPerPixel(format);
    if (bits <= 8) {
        data.palette = GrayPalette(bits);
    }
    data.masks = DefaultBitFields(format);
    const auto stride = static_cast<std::size_t>(PaddedRowBytes(static_cast<std::uint64_t>(width), bits));
    const std::size_t bytes = stride * static_cast<std::size_t>(height);
    // The second form leaves the bytes indeterminate, so each row must be written before it is
    // read.
    data.storage = fill == TFill::kZero ? std::make_unique<std::uint8_t[]>(bytes)
                                        : std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
    data.row_step = static_cast<std::ptrdiff_t>(stride);
    return data;
}

void ZeroRowPadding(TBitmapData& data) {
    const int bits = BitsPerPixel(data.format);
    const auto used = static_cast<std::size_t>(RowBytes(static_cast<std::uint64_t>(data.width), bits));
    const auto stride = static_cast<std::size_t>(PaddedRowBytes(static_cast<std::uint64_t>(data.width), bits));
    // Rows that fill their stride have no padding; otherwise, 5 pixels at 24 bits leave byte 15 of
    // each row to clear.
    if (used == stride) {
        return;
    }
    for (int y = 0; y < data.height; ++y) {
        std::memset(data.Row(y) + used, 0, stride - used);
    }
}

TBitmapData DeepCopy(const TBitmapData& source) {
    TBitmapData copy;
    copy.width = source.width;
    copy.height = source.height;
    copy.format = source.format;
    copy.palette = source.palette;
    copy.masks = source.masks;
    if (!source.HasPixels()) {
        return copy;
    }
    const int bits = BitsPerPixel(source.format);
    const auto stride = static_cast<std::size_t>(PaddedRowBytes(static_cast<std::uint64_t>(source.width), bits));
    // The source block may be a whole file with headers, so the size comes from the rows and not
    // from that block. Copying row by row through Row() also turns a bottom-up source top-down.
    // Whole strides are copied, so the source must have padding after its last row as well.
    copy.storage = std::make_unique_for_overwrite<std::uint8_t[]>(stride * static_cast<std::size_t>(source.height));
    copy.row_step = static_cast<std::ptrdiff_t>(stride);
    for (int y = 0; y < source.height; ++y) {
        std::memcpy(copy.Row(y), source.Row(y), stride);
    }
    return copy;
}

}  // namespace platform::detail
