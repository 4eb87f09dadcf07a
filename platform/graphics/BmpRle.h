#pragma once
// Run-length decoding of RLE8 and RLE4 pixel data.

#include <cstddef>
#include <cstdint>

#include "platform/graphics/BitmapData.h"

namespace platform::detail {

// Decodes into a pf8bit or pf4bit bitmap whose pixels are all index 0. The stream's first row
// is the bottom row. Runs are clipped at the row's end; the picture ends at the end marker,
// at the end of the data, or where an end of line or a delta leaves the last row.
void DecodeRle(const std::uint8_t* data, std::size_t size, TBitmapData& bitmap);

}  // namespace platform::detail
