#pragma once
// A change mask made smaller for the preview: nearest neighbour, straight from the mask's
// bytes into 32-bit words 0xffRRGGBB, the layout of a screen's RGB32 picture. A mask's pixels
// are black or white, so one byte tells a pixel: each word is 0xffBBBBBB, B the first byte of
// its source pixel, also where a larger frame keeps its colours outside the mask.
//
// A camera's mask made three quarters as wide, 320 to 240, goes through byte shuffles where
// the processor has them, every pixel alike: a camera's noise puts white in nearly every part of
// a row, so no look at the bytes first would pay. Other sizes, and processors without them, go
// the portable way: a row with no white in it fills its row of the preview at once, and only
// the words of a row that hold white are looked at pixel by pixel.

#include <cstddef>
#include <cstdint>

#include "platform/graphics/Bitmap.h"

namespace activity {

enum class SamplingSet {
    Portable,  // plain loops, any processor
    Ssse3,
    Avx2,
};

bool SamplingSetSupported(SamplingSet set);
SamplingSet FastestSamplingSet();
const char* SamplingSetName(SamplingSet set);

// width x height words into `out`, rows `stride` words apart, by the fastest set. Nothing is
// written for an empty mask; one of another format than 24 bits is converted first.
void SampleMask(const platform::TBitmap& mask, std::uint32_t* out, std::size_t stride, int width, int height);
// The same by the given set, which gives the same words as every other; throws
// std::invalid_argument for a set the processor cannot run.
void SampleMask(const platform::TBitmap& mask, std::uint32_t* out, std::size_t stride, int width, int height,
                SamplingSet set);

}  // namespace activity
