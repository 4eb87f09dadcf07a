#pragma once
// A change mask made smaller for the preview: nearest neighbour, straight from the mask's
// bytes into 32-bit words 0xffRRGGBB, the layout of a screen's RGB32 picture. A mask's pixels
// are black or white, so one byte tells a pixel; and a mask is mostly black, so a source row
// with no white in it fills its row of the preview without a look at each pixel.

#include <cstddef>
#include <cstdint>

#include "platform/graphics/Bitmap.h"

namespace activity {

// width x height words into `out`, rows `stride` words apart. Nothing is written for an empty
// mask; one of another format than 24 bits is converted first.
void SampleMask(const platform::TBitmap& mask, std::uint32_t* out, std::size_t stride, int width, int height);

}  // namespace activity
