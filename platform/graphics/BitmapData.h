#pragma once
// The pixel store behind TBitmap: one owned block with the rows at a fixed step. The step may
// be negative, so that a bottom-up file read into memory serves as the store as it stands and
// a load costs no copy of the pixels.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/BitmapTypes.h"
#include "platform/graphics/Color.h"

namespace platform::detail {

int BitsPerPixel(TPixelFormat format);  // 0 for pfDevice

// Bytes of pixel data in a row, and the same padded to four bytes as in a bitmap file.
std::uint64_t RowBytes(std::uint64_t width, int bits);
std::uint64_t PaddedRowBytes(std::uint64_t width, int bits);

// True when a width x height picture stays within the limits in every pixel format.
bool WithinLimits(std::int64_t width, std::int64_t height, const TBmpLimits& limits);

// The palette a new indexed bitmap gets: a gray ramp of 2^bits entries.
std::vector<TColor> GrayPalette(int bits);
// The masks of a pf16bit (5-5-5) or pf32bit (8-8-8) bitmap without bit fields of its own.
TBitFields DefaultBitFields(TPixelFormat format);

struct TBitmapData {
    int width = 0;
    int height = 0;
    TPixelFormat format = TPixelFormat::pfDevice;
    std::vector<TColor> palette;
    TBitFields masks{};
    std::unique_ptr<std::uint8_t[]> storage;
    std::size_t top_row = 0;      // offset of row 0, the top row, in storage
    std::ptrdiff_t row_step = 0;  // from a row to the one below it; negative for bottom-up

    bool HasPixels() const { return storage != nullptr && width > 0 && height > 0; }
    std::uint8_t* Row(int y) { return storage.get() + static_cast<std::ptrdiff_t>(top_row) + y * row_step; }
    const std::uint8_t* Row(int y) const {
        return storage.get() + static_cast<std::ptrdiff_t>(top_row) + y * row_step;
    }
};

// A top-down bitmap of the given size and format with every pixel byte zero, the gray
// palette or the default masks where the format has them. The caller checks the limits.
// kRowsToFill leaves the pixel bytes to a caller that writes every row at once (and the
// padding after each: see ZeroRowPadding), saving a pass over the whole block.
enum class TFill { kZero, kRowsToFill };
TBitmapData MakeBlank(int width, int height, TPixelFormat format, TFill fill = TFill::kZero);

// Zeroes the bytes between the end of the pixels and the end of each row.
void ZeroRowPadding(TBitmapData& data);

// A copy with storage of its own, rows top-down.
TBitmapData DeepCopy(const TBitmapData& source);

}  // namespace platform::detail
