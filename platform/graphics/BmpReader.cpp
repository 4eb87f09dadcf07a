/*
 * Turns the bytes of a BMP file into a pixel store, refusing malformed input with EInvalidGraphic.
 * ParseHeaders reduces the header variants to one THeader and establishes that headers and pixel
 * offset lie within the file; the palette and pixel steps rely on those bounds. Uncompressed
 * pixels are not copied: the file buffer itself becomes the storage, with top_row and row_step set
 * to address it. Run-length data is expanded into a separate blank bitmap instead.
 */
#include "platform/graphics/BmpReader.h"

#include <bit>
#include <optional>

#include "platform/core/Exceptions.h"
#include "platform/graphics/BmpRle.h"
#include "platform/graphics/LittleEndian.h"

namespace platform::detail {
namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;

enum TCompression : std::uint32_t {
    kRgb = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitFields = 3,
    kAlphaBitFields = 6,
};

[[noreturn]] void Refuse() { throw EInvalidGraphic(); }

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(detail::Load16(p)); }
std::uint32_t U32(const std::uint8_t* p) { return detail::Load32(p); }
std::int32_t I32(const std::uint8_t* p) { return static_cast<std::int32_t>(U32(p)); }

// The defaults stand for fields a short header does not carry: no compression, a full palette and
// four-byte palette entries.
struct THeader {
    std::int64_t width = 0;
    std::int64_t height = 0;  // as stored: negative for top-down rows
    unsigned bits = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t colours_used = 0;
    std::size_t palette_entry_bytes = 4;
    std::uint64_t headers_end = 0;  // file header, info header and any bit fields after it
    std::uint64_t pixel_offset = 0;
    TBitFields masks{};
};

bool KnownInfoHeaderSize(std::uint32_t size) {
    switch (size) {
    case 16:  // OS/2 2.x, short form
    case 40:
    case 52:
    case 56:
    case 64:  // OS/2 2.x, full form
    case 108:
    case 124: return true;
    default: return false;
    }
}

bool IsOs22(std::uint32_t header_size) { return header_size == 16 || header_size == 64; }

// Ties each compression to the depths it can describe, so later code need not consider, say, RLE8
// data in a 4-bit picture.
bool CompressionFits(std::uint32_t compression, unsigned bits, std::uint32_t header_size) {
    switch (compression) {
    case kRgb: return true;
    case kRle8: return bits == 8;
    case kRle4: return bits == 4;
    case kBitFields:  // on OS/2 these numbers mean Huffman and RLE24 instead
    case kAlphaBitFields: return (bits == 16 || bits == 32) && !IsOs22(header_size);
    default: return false;
    }
}

bool MaskUsable(std::uint32_t mask, unsigned bits) {
    if (bits == 16 && mask > 0xFFFFu) {
        return false;
    }
    if (mask == 0) {
        return true;  // a channel the pixel does not carry reads as 0
    }
    // Shifted down, a contiguous mask is a run of ones, and adding 1 clears them all: 0x7C00
    // becomes 0x1F, and 0x1F & 0x20 is 0. A mask of 5 has a gap, and 5 & 6 is 4, so it fails. A
    // full 32-bit mask wraps to 0 and passes.
    const std::uint32_t run = mask >> std::countr_zero(mask);
    return (run & (run + 1)) == 0;  // contiguous
}

// Also moves headers_end past masks that follow the header, so it must run before the pixel offset
// is checked against that value.
TBitFields ReadMasks(const std::uint8_t* file, std::size_t size, THeader& header, std::uint32_t header_size) {
    if (header.compression != kBitFields && header.compression != kAlphaBitFields) {
        return DefaultBitFields(header.bits == 16 ? TPixelFormat::pf16bit : TPixelFormat::pf32bit);
    }
    // From 52 bytes on the masks are part of the info header; a 40-byte header has them after it.
    const std::uint64_t at = kFileHeaderBytes + 40;
    if (header_size < 52) {
        header.headers_end += header.compression == kAlphaBitFields ? 16 : 12;
        if (header.headers_end > size) {
            Refuse();
        }
    }
    // Both layouts place the masks at byte 54, and headers_end has been checked to reach at least
    // byte 66 by now. Masks that overlap are refused below, so no pixel bit belongs to two
    // channels.
    TBitFields masks{U32(file + at), U32(file + at + 4), U32(file + at + 8)};
    if (!MaskUsable(masks.red, header.bits) || !MaskUsable(masks.green, header.bits) ||
        !MaskUsable(masks.blue, header.bits) ||
        ((masks.red & masks.green) | (masks.red & masks.blue) | (masks.green & masks.blue)) != 0) {
        Refuse();
    }
    return masks;
}

THeader ParseHeaders(const std::uint8_t* file, std::size_t size) {
    // 18 bytes cover the file header and the size field of the next one, which is all that is read
    // before headers_end is checked.
    if (size < kFileHeaderBytes + 4 || file[0] != 'B' || file[1] != 'M') {
        Refuse();
    }
    THeader header;
    header.pixel_offset = U32(file + 10);
    const std::uint32_t header_size = U32(file + kFileHeaderBytes);
    if (header_size != kCoreHeaderBytes && !KnownInfoHeaderSize(header_size)) {
        Refuse();
    }
    header.headers_end = std::uint64_t{kFileHeaderBytes} + header_size;
    if (header.headers_end > size) {
        Refuse();
    }
    const std::uint8_t* info = file + kFileHeaderBytes;
    // This layout has unsigned 16-bit dimensions, so its rows cannot be marked top-down, and its
    // palette entries have no fourth byte.
    if (header_size == kCoreHeaderBytes) {
        header.width = U16(info + 4);
        header.height = U16(info + 6);
        header.bits = U16(info + 10);
        header.palette_entry_bytes = 3;
    } else {
        header.width = I32(info + 4);
        header.height = I32(info + 8);
        header.bits = U16(info + 14);
        // A 16-byte header ends right after the bit depth; reading these fields from it would take
        // palette or pixel bytes for them.
        if (header_size >= 40) {
            header.compression = U32(info + 16);
            header.colours_used = U32(info + 32);
        }
    }
    switch (header.bits) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: break;
    default: Refuse();
    }
    if (!CompressionFits(header.compression, header.bits, header_size)) {
        Refuse();
    }
    if (header.bits == 16 || header.bits == 32) {
        header.masks = ReadMasks(file, size, header, header_size);
    }
    // Later subtractions of headers_end from pixel_offset, and of pixel_offset from size, are
    // unsigned and depend on this order to avoid wrapping.
    if (header.pixel_offset < header.headers_end || header.pixel_offset > size) {
        Refuse();
    }
    return header;
}

TPixelFormat FormatOf(unsigned bits) {
    switch (bits) {
    case 1: return TPixelFormat::pf1bit;
    case 4: return TPixelFormat::pf4bit;
    case 8: return TPixelFormat::pf8bit;
    case 16: return TPixelFormat::pf16bit;
    case 24: return TPixelFormat::pf24bit;
    default: return TPixelFormat::pf32bit;
    }
}

// Always 2^bits entries: what the file has between the headers and the pixels, then black.
std::vector<TColor> ReadPalette(const std::uint8_t* file, const THeader& header) {
    const std::uint64_t full = std::uint64_t{1} << header.bits;
    // A count of 0 means a full palette, and a count too large for the depth is treated the same
    // way.
    std::uint64_t wanted = header.colours_used == 0 || header.colours_used > full ? full : header.colours_used;
    // The gap before the pixels bounds what is read. At 8 bits with headers ending at 54 and
    // pixels at 118, 64 bytes hold 16 entries, and the other 240 stay black.
    const std::uint64_t room = (header.pixel_offset - header.headers_end) / header.palette_entry_bytes;
    if (wanted > room) {
        wanted = room;
    }
    // Full size even for a short palette, so every index a pixel can hold has an entry.
    std::vector<TColor> palette(static_cast<std::size_t>(full), TColor{0});
    for (std::size_t i = 0; i < wanted; ++i) {
        const std::uint8_t* entry = file + header.headers_end + i * header.palette_entry_bytes;
        // Entries are stored blue, green, red.
        palette[i] = MakeColor(entry[2], entry[1], entry[0]);
    }
    return palette;
}

}  // namespace

TBitmapData DecodeBmp(std::unique_ptr<std::uint8_t[]> file, std::size_t size, const TBmpLimits& limits) {
    TBitmapData data;
    if (size == 0) {
        return data;
    }
    const THeader header = ParseHeaders(file.get(), size);
    const bool top_down = header.height < 0;
    // Negated in 64 bits, because the lowest 32-bit height has no positive 32-bit counterpart.
    const std::int64_t height = top_down ? -header.height : header.height;
    const bool run_length = header.compression == kRle8 || header.compression == kRle4;
    // Comes before the casts to int and any pixel allocation, so both work on bounded sizes.
    // Run-length data with top-down rows is refused too.
    if (!WithinLimits(header.width, height, limits) || (top_down && run_length)) {
        Refuse();
    }
    data.width = static_cast<int>(header.width);
    data.height = static_cast<int>(height);
    data.format = FormatOf(header.bits);
    data.masks = header.masks;
    if (header.bits <= 8) {
        data.palette = ReadPalette(file.get(), header);
    }

    const std::uint64_t stride = PaddedRowBytes(static_cast<std::uint64_t>(header.width), static_cast<int>(header.bits));
    if (run_length) {
        // The blank starts zeroed, so a pixel the stream does not write keeps index 0. The file's
        // palette replaces the gray one MakeBlank supplies.
        TBitmapData decoded = MakeBlank(data.width, data.height, data.format);
        decoded.palette = std::move(data.palette);
        DecodeRle(file.get() + header.pixel_offset, size - static_cast<std::size_t>(header.pixel_offset), decoded);
        return decoded;
    }
    // The limits keep this product from overflowing. The last row must be present with its
    // padding, which DeepCopy reads too.
    if (stride * static_cast<std::uint64_t>(height) > size - header.pixel_offset) {
        Refuse();
    }
    const auto step = static_cast<std::ptrdiff_t>(stride);
    // Row 0 is last in a bottom-up file. For 2 x 2 pixels at 24 bits the stride is 8; with pixels
    // at offset 54, top_row is 62 and the step is -8, which puts row 1 at 54.
    data.top_row = static_cast<std::size_t>(header.pixel_offset) +
                   (top_down ? 0 : static_cast<std::size_t>(stride) * static_cast<std::size_t>(height - 1));
    data.row_step = top_down ? step : -step;
    // Ownership passes on last, after the headers and palette have been read through the same
    // buffer.
    data.storage = std::move(file);
    return data;
}

}  // namespace platform::detail
