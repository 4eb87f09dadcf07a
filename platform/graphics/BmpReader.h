#pragma once
// Turns the bytes of a Windows bitmap file into a bitmap in the file's own pixel format.
//
// Accepted: the OS/2 core header (12 bytes), the OS/2 2.x header (16 or 64 bytes) and the
// Windows info headers of 40, 52, 56, 108 and 124 bytes; 1, 4, 8, 16, 24 and 32 bits a pixel
// uncompressed; bit fields (also with alpha) for 16 and 32 bits; RLE8 for 8 bits and RLE4 for
// 4 bits; bottom-up and top-down rows.
// Repaired: a palette count of 0 or above 2^bpp, a palette cut short by the pixel offset
// (every indexed bitmap gets a full palette, missing entries black, so no index can reach
// past it); a gap before the pixels; RLE runs that leave the row (clipped), pixels an RLE
// stream skips (index 0), an RLE stream that ends early or whose delta or end of line leaves
// the picture (the picture ends there). Size, density, planes and colour-profile fields are
// ignored.
// Refused (EInvalidGraphic): a first pair of bytes other than "BM"; a header cut short or of
// another size; width or height of 0, a width below 0, either beyond the limits (65535 by
// default, and so a height of -2^31); a picture whose pixels at four bytes each would pass
// the memory bound (256 MiB by default); other bit counts; a compression that does not fit the
// bit count (JPEG, PNG, RLE24 and Huffman among them); RLE with top-down rows; bit fields
// that overlap, have gaps or do not fit the pixel; a pixel offset inside the headers or past
// the end of the file; uncompressed pixel data cut short.
// All size arithmetic is done in 64 bits, and every number is checked before it is used.
// An empty file gives an empty bitmap.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/graphics/BitmapData.h"

namespace platform::detail {

// Takes the file's bytes over: uncompressed rows stay where they are and serve as the
// bitmap's pixel store.
TBitmapData DecodeBmp(std::unique_ptr<std::uint8_t[]> file, std::size_t size, const TBmpLimits& limits);

}  // namespace platform::detail
