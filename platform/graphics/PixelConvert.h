#pragma once
// Reading pixels of every format as colours, and turning a bitmap into another format.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/graphics/BitmapData.h"

namespace platform::detail {

// One channel of a bit-field pixel: where it sits and how many bits it has.
struct TChannel {
    unsigned shift = 0;
    unsigned bits = 0;
    std::uint32_t max = 0;  // the channel's largest value, 2^bits - 1
};
TChannel ChannelOf(std::uint32_t mask);  // the mask must be contiguous or zero
std::uint8_t ScaleTo8(std::uint32_t pixel, const TChannel& channel);
std::uint32_t ScaleFrom8(std::uint8_t value, const TChannel& channel);  // placed at its shift

// Decodes whole rows into B,G,R bytes, three a pixel. Tables are built once, so a conversion
// pays for them once and not for every row.
class TRowDecoder {
public:
    explicit TRowDecoder(const TBitmapData& data);
    void Decode(const std::uint8_t* row, int width, std::uint8_t* bgr) const;

private:
    TPixelFormat format_;
    std::array<std::uint8_t, 256 * 3> palette_bgr_{};
    std::array<std::uint32_t, 256> palette_words_{};  // B | G << 8 | R << 16
    TChannel red_;
    TChannel green_;
    TChannel blue_;
    bool plain32_ = false;  // B,G,R,x: the bytes can be taken as they stand
};

TColor ReadPixel(const TBitmapData& data, int x, int y);
// Only for pf24bit and pf32bit; bits outside the colour masks of a pf32bit pixel are kept.
void WritePixel(TBitmapData& data, int x, int y, TColor color);

// A new bitmap in the target format with the same picture. Indexed targets get the gray
// palette and the nearest gray of each pixel. The caller skips a conversion to the same format.
TBitmapData ConvertFormat(const TBitmapData& source, TPixelFormat target);

}  // namespace platform::detail
