/*
 * Converts between stored pixel formats by way of 8-bit B,G,R. ConvertFormat decodes each source
 * row with a TRowDecoder, then either keeps the result as a pf24bit row or encodes it pixel by
 * pixel. ReadPixel and WritePixel do the same for one position without building tables. Bit-field
 * channels go through ChannelOf, ScaleTo8 and ScaleFrom8 in both directions, so their rounding
 * decides what survives a round trip.
 */
#include "platform/graphics/PixelConvert.h"

#include <bit>
#include <cstring>
#include <memory>

#include "platform/graphics/LittleEndian.h"

namespace platform::detail {
namespace {

// The leftmost pixel sits in the highest bits of a byte. For pf1bit, x = 10 reads byte 1 shifted
// right by 5; for pf4bit, an even x takes the high nibble.
unsigned IndexAt(const std::uint8_t* row, int x, TPixelFormat format) {
    const auto ux = static_cast<unsigned>(x);
    switch (format) {
    case TPixelFormat::pf1bit: return (row[ux >> 3] >> (7 - (ux & 7))) & 1u;
    case TPixelFormat::pf4bit: return (ux & 1) ? (row[ux >> 1] & 0x0Fu) : (row[ux >> 1] >> 4u);
    default: return row[ux];
    }
}

// Merges the index into a shared byte so that neighbouring pixels keep theirs. The index must fit
// the format, as a pf4bit value above 15 would spill into the other nibble.
void SetIndex(std::uint8_t* row, int x, TPixelFormat format, unsigned index) {
    const auto ux = static_cast<unsigned>(x);
    if (format == TPixelFormat::pf1bit) {
        const auto bit = static_cast<unsigned>(0x80u >> (ux & 7));
        row[ux >> 3] = static_cast<std::uint8_t>(index ? (row[ux >> 3] | bit) : (row[ux >> 3] & ~bit));
    } else if (format == TPixelFormat::pf4bit) {
        std::uint8_t& byte = row[ux >> 1];
        byte = static_cast<std::uint8_t>((ux & 1) ? ((byte & 0xF0u) | index) : ((byte & 0x0Fu) | (index << 4)));
    } else {
        row[ux] = static_cast<std::uint8_t>(index);
    }
}

bool IsIndexed(TPixelFormat format) {
    return format == TPixelFormat::pf1bit || format == TPixelFormat::pf4bit || format == TPixelFormat::pf8bit;
}

TColor FromBgr(const std::uint8_t* bgr) { return MakeColor(bgr[2], bgr[1], bgr[0]); }

// Writes one pixel given as B,G,R into a row of the target format.
void EncodeBgr(const std::uint8_t* bgr, std::uint8_t* row, int x, TPixelFormat format, const TBitFields& masks) {
    const auto ux = static_cast<std::size_t>(x);
    switch (format) {
    case TPixelFormat::pf16bit:
    case TPixelFormat::pf32bit: {
        // Builds the pixel from nothing, so bits outside the three masks come out as 0.
        const std::uint32_t v = ScaleFrom8(bgr[2], ChannelOf(masks.red)) | ScaleFrom8(bgr[1], ChannelOf(masks.green)) |
                                ScaleFrom8(bgr[0], ChannelOf(masks.blue));
        if (format == TPixelFormat::pf16bit) {
            Store16(row + 2 * ux, v);
        } else {
            Store32(row + 4 * ux, v);
        }
        break;
    }
    case TPixelFormat::pf24bit: std::memcpy(row + 3 * ux, bgr, 3); break;
    case TPixelFormat::pf1bit:
    case TPixelFormat::pf4bit:
    case TPixelFormat::pf8bit: {
        const unsigned levels = (1u << static_cast<unsigned>(BitsPerPixel(format))) - 1;
        // The plain mean of the channels is rounded to the nearest palette step. For pf4bit, B,G,R
        // of 100, 150, 200 give gray 150 and index (150 * 15 + 127) / 255 = 9. The index suits a
        // palette that rises evenly from black to white.
        const unsigned gray = (static_cast<unsigned>(bgr[0]) + bgr[1] + bgr[2]) / 3;
        SetIndex(row, x, format, (gray * levels + 127) / 255);
        break;
    }
    case TPixelFormat::pfDevice: break;
    }
}

}  // namespace

// For the green mask 0x07E0 this gives shift 5, bits 6 and max 63. A zero mask returns bits 0,
// which both scaling functions test before they shift or divide.
TChannel ChannelOf(std::uint32_t mask) {
    if (mask == 0) {
        return {};
    }
    TChannel channel;
    channel.shift = static_cast<unsigned>(std::countr_zero(mask));
    channel.bits = static_cast<unsigned>(std::popcount(mask));
    channel.max = mask >> channel.shift;
    return channel;
}

std::uint8_t ScaleTo8(std::uint32_t pixel, const TChannel& channel) {
    if (channel.bits == 0) {
        return 0;
    }
    // Held in 64 bits because a wide channel times 255 would overflow 32.
    const std::uint64_t value = (pixel >> channel.shift) & channel.max;
    if (channel.bits == 8) {
        return static_cast<std::uint8_t>(value);
    }
    // Half of max is added to round to nearest: a 5-bit value of 16 becomes (16 * 255 + 15) / 31 =
    // 132.
    return static_cast<std::uint8_t>((value * 255 + channel.max / 2) / channel.max);
}

std::uint32_t ScaleFrom8(std::uint8_t value, const TChannel& channel) {
    if (channel.bits == 0) {
        return 0;
    }
    // The inverse of ScaleTo8, also rounded to nearest: 132 in a 5-bit channel gives (132 * 31 +
    // 127) / 255 = 16.
    const std::uint64_t scaled = (std::uint64_t{value} * channel.max + 127) / 255;
    return static_cast<std::uint32_t>(scaled << channel.shift);
}

TRowDecoder::TRowDecoder(const TBitmapData& data)
    : format_(data.format),
      red_(ChannelOf(data.masks.red)),
      green_(ChannelOf(data.masks.green)),
      blue_(ChannelOf(data.masks.blue)),
      plain32_(data.format == TPixelFormat::pf32bit && data.masks == DefaultBitFields(TPixelFormat::pf32bit)) {
    // Entries beyond 256 cannot be reached by an 8-bit index and are left out. If the palette is
    // shorter, the remaining table entries stay zero, so those indices decode as black.
    const std::size_t entries = data.palette.size() < 256 ? data.palette.size() : 256;
    for (std::size_t i = 0; i < entries; ++i) {
        palette_bgr_[3 * i] = BlueOf(data.palette[i]);
        palette_bgr_[3 * i + 1] = GreenOf(data.palette[i]);
        palette_bgr_[3 * i + 2] = RedOf(data.palette[i]);
        palette_words_[i] = static_cast<std::uint32_t>(BlueOf(data.palette[i])) |
                            (static_cast<std::uint32_t>(GreenOf(data.palette[i])) << 8) |
                            (static_cast<std::uint32_t>(RedOf(data.palette[i])) << 16);
    }
}

void TRowDecoder::Decode(const std::uint8_t* row, int width, std::uint8_t* bgr) const {
    const auto count = static_cast<std::size_t>(width);
    switch (format_) {
    case TPixelFormat::pf24bit: std::memcpy(bgr, row, 3 * count); return;
    case TPixelFormat::pf8bit: {
        std::size_t x = 0;
        // The packed words produce B,G,R order in memory only on a little-endian machine;
        // elsewhere the loop below does the whole row.
        if constexpr (std::endian::native == std::endian::little) {
            // The hot path of a snapshot in an indexed format: four pixels are twelve bytes,
            // stored as three words rather than twelve single bytes.
            for (; x + 4 <= count; x += 4) {
                const std::uint32_t a = palette_words_[row[x]];
                const std::uint32_t b = palette_words_[row[x + 1]];
                const std::uint32_t c = palette_words_[row[x + 2]];
                const std::uint32_t d = palette_words_[row[x + 3]];
                // In memory order the three words hold B0 G0 R0 B1, then G1 R1 B2 G2, then R2 B3
                // G3 R3. This relies on the top byte of each palette word being zero, since it
                // would otherwise be ORed into the next pixel's blue.
                const std::uint32_t w0 = a | (b << 24);
                const std::uint32_t w1 = (b >> 8) | (c << 16);
                const std::uint32_t w2 = (c >> 16) | (d << 8);
                std::memcpy(bgr + 3 * x, &w0, 4);
                std::memcpy(bgr + 3 * x + 4, &w1, 4);
                std::memcpy(bgr + 3 * x + 8, &w2, 4);
            }
        }
        // Takes the pixels left over from the groups of four, such as the last two of a width of
        // 10.
        for (; x < count; ++x) {
            std::memcpy(bgr + 3 * x, palette_bgr_.data() + 3 * std::size_t{row[x]}, 3);
        }
        return;
    }
    case TPixelFormat::pf1bit:
    case TPixelFormat::pf4bit:
        for (int x = 0; x < width; ++x) {
            std::memcpy(bgr + 3 * static_cast<std::size_t>(x), palette_bgr_.data() + 3 * IndexAt(row, x, format_), 3);
        }
        return;
    case TPixelFormat::pf16bit:
    case TPixelFormat::pf32bit:
        for (std::size_t x = 0; x < count; ++x) {
            if (plain32_) {
                std::memcpy(bgr + 3 * x, row + 4 * x, 3);
                continue;
            }
            const std::uint32_t v = format_ == TPixelFormat::pf16bit ? Load16(row + 2 * x) : Load32(row + 4 * x);
            bgr[3 * x] = ScaleTo8(v, blue_);
            bgr[3 * x + 1] = ScaleTo8(v, green_);
            bgr[3 * x + 2] = ScaleTo8(v, red_);
        }
        return;
    case TPixelFormat::pfDevice: return;
    }
}

// The coordinates must already be inside the bitmap. An index past the end of the palette reads as
// black.
TColor ReadPixel(const TBitmapData& data, int x, int y) {
    const std::uint8_t* row = data.Row(y);
    if (IsIndexed(data.format)) {
        const unsigned index = IndexAt(row, x, data.format);
        return index < data.palette.size() ? data.palette[index] : TColor{0};
    }
    std::uint8_t bgr[3] = {};
    if (data.format == TPixelFormat::pf24bit) {
        std::memcpy(bgr, row + 3 * static_cast<std::size_t>(x), 3);
        return FromBgr(bgr);
    }
    const auto ux = static_cast<std::size_t>(x);
    const std::uint32_t v = data.format == TPixelFormat::pf16bit ? Load16(row + 2 * ux) : Load32(row + 4 * ux);
    return MakeColor(ScaleTo8(v, ChannelOf(data.masks.red)), ScaleTo8(v, ChannelOf(data.masks.green)),
                     ScaleTo8(v, ChannelOf(data.masks.blue)));
}

void WritePixel(TBitmapData& data, int x, int y, TColor color) {
    std::uint8_t* row = data.Row(y);
    const std::uint8_t bgr[3] = {BlueOf(color), GreenOf(color), RedOf(color)};
    if (data.format == TPixelFormat::pf32bit) {
        const auto ux = static_cast<std::size_t>(x);
        const std::uint32_t colour_bits = data.masks.red | data.masks.green | data.masks.blue;
        // Must be read before EncodeBgr, which overwrites all four bytes; the saved bits, such as
        // alpha, are put back afterwards.
        const std::uint32_t kept = Load32(row + 4 * ux) & ~colour_bits;
        EncodeBgr(bgr, row, x, data.format, data.masks);
        Store32(row + 4 * ux, Load32(row + 4 * ux) | kept);
        return;
    }
    EncodeBgr(bgr, row, x, data.format, data.masks);
}

TBitmapData ConvertFormat(const TBitmapData& source, TPixelFormat target) {
    // Here only the format field changes: any pixels are copied as they are, without conversion.
    if (!source.HasPixels() || target == TPixelFormat::pfDevice) {
        TBitmapData copy = DeepCopy(source);
        copy.format = target;
        return copy;
    }
    const TRowDecoder decoder(source);
    if (target == TPixelFormat::pf24bit) {
        TBitmapData result = MakeBlank(source.width, source.height, target, TFill::kRowsToFill);
        for (int y = 0; y < source.height; ++y) {
            decoder.Decode(source.Row(y), source.width, result.Row(y));
        }
        // Decode fills just 3 * width bytes of each row, so the bytes up to the stride are cleared
        // separately.
        ZeroRowPadding(result);
        return result;
    }
    TBitmapData result = MakeBlank(source.width, source.height, target);
    // One scratch row is reused for the whole picture, so the extra memory depends on the width
    // and not the height.
    const auto bgr = std::make_unique_for_overwrite<std::uint8_t[]>(3 * static_cast<std::size_t>(source.width));
    for (int y = 0; y < source.height; ++y) {
        decoder.Decode(source.Row(y), source.width, bgr.get());
        for (int x = 0; x < source.width; ++x) {
            EncodeBgr(bgr.get() + 3 * static_cast<std::size_t>(x), result.Row(y), x, target, result.masks);
        }
    }
    return result;
}

}  // namespace platform::detail

