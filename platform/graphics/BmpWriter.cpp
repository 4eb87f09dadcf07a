/*
 * Builds a complete 24-bit bitmap file in memory and, for the writing functions, hands it to
 * ReplaceFileAtomically. The pixel sources, B,G,R rows, B,G,R,x rows or a TBitmap, are checked
 * first and then meet in Encode, which asks a callback for one picture row at a time. An empty
 * vector is the one sign of refusal, so callers must test for it before using the bytes.
 */
#include "platform/graphics/BmpWriter.h"

#include <cstring>
#include <functional>

#include "platform/graphics/AtomicFile.h"
#include "platform/graphics/LittleEndian.h"

namespace platform {
namespace {

// The pixels start right after the 14-byte file header and the 40-byte info header, since no
// palette lies between them.
constexpr std::size_t kHeadersBytes = 14 + 40;
constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dots an inch, what most writers put

// Must hold before Encode runs, because Encode casts both sizes to unsigned types without checking
// their sign.
bool SizeWritable(int width, int height) { return width > 0 && height > 0 && width <= 65535 && height <= 65535; }

// row(y) gives picture row y, y = 0 the top: B,G,R bytes, or B,G,R,x when from_bgrx.
std::vector<std::uint8_t> Encode(int width, int height, const std::function<const std::uint8_t*(int)>& row,
                                 bool from_bgrx = false) {
    const std::size_t row_bytes = 3 * static_cast<std::size_t>(width);
    // Rounds up to a multiple of four: a width of 5 gives 15 bytes of pixels and a stride of 16.
    const std::size_t stride = (row_bytes + 3) / 4 * 4;
    const std::size_t pixel_bytes = stride * static_cast<std::size_t>(height);
    // Sizes within the limits can still be too large: 65535 by 65535 needs over 12 GB of pixels.
    if (kHeadersBytes + pixel_bytes > 0xFFFFFFFFu) {
        return {};  // the file header's size field cannot say it
    }
    // The zero fill also supplies the row padding and the header fields not stored below, among
    // them compression 0, meaning uncompressed.
    std::vector<std::uint8_t> file(kHeadersBytes + pixel_bytes, 0);
    std::uint8_t* p = file.data();
    p[0] = 'B';
    p[1] = 'M';
    detail::Store32(p + 2, static_cast<std::uint32_t>(file.size()));
    detail::Store32(p + 10, static_cast<std::uint32_t>(kHeadersBytes));
    detail::Store32(p + 14, 40);
    detail::Store32(p + 18, static_cast<std::uint32_t>(width));
    detail::Store32(p + 22, static_cast<std::uint32_t>(height));  // positive: bottom-up rows
    detail::Store16(p + 26, 1);
    detail::Store16(p + 28, 24);
    detail::Store32(p + 34, static_cast<std::uint32_t>(pixel_bytes));
    detail::Store32(p + 38, kPixelsPerMetre);
    detail::Store32(p + 42, kPixelsPerMetre);
    for (int y = 0; y < height; ++y) {
        // Turns the picture upside down for the file: with a height of 3, picture row 0 goes to
        // file row 2.
        const auto file_row = static_cast<std::size_t>(height - 1 - y);
        std::uint8_t* out = p + kHeadersBytes + file_row * stride;
        const std::uint8_t* in = row(y);
        if (!from_bgrx) {
            std::memcpy(out, in, row_bytes);
            continue;
        }
        for (int x = 0; x < width; ++x, in += 4, out += 3) std::memcpy(out, in, 3);
    }
    return file;
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp24(int width, int height, const std::uint8_t* bgr_top_row,
                                      std::size_t stride_bytes) {
    if (!SizeWritable(width, height) || bgr_top_row == nullptr || stride_bytes < 3 * static_cast<std::size_t>(width)) {
        return {};
    }
    return Encode(width, height,
                  [&](int y) { return bgr_top_row + static_cast<std::size_t>(y) * stride_bytes; });
}

bool WriteBmp24File(const std::string& file_name, int width, int height, const std::uint8_t* bgr_top_row,
                    std::size_t stride_bytes) {
    const std::vector<std::uint8_t> file = EncodeBmp24(width, height, bgr_top_row, stride_bytes);
    // The emptiness test comes first, so a refused picture never replaces an existing file.
    // ReplaceFileAtomically gives a value that tests false on success, hence the negation.
    return !file.empty() && !ReplaceFileAtomically(file_name, file.data(), file.size());
}

std::vector<std::uint8_t> EncodeBmp24FromBgrx(int width, int height, const std::uint8_t* bgrx_top_row,
                                              std::size_t stride_bytes) {
    if (!SizeWritable(width, height) || bgrx_top_row == nullptr || stride_bytes < 4 * static_cast<std::size_t>(width)) {
        return {};
    }
    return Encode(
        width, height, [&](int y) { return bgrx_top_row + static_cast<std::size_t>(y) * stride_bytes; }, true);
}

bool WriteBmp24FileFromBgrx(const std::string& file_name, int width, int height, const std::uint8_t* bgrx_top_row,
                            std::size_t stride_bytes) {
    const std::vector<std::uint8_t> file = EncodeBmp24FromBgrx(width, height, bgrx_top_row, stride_bytes);
    return !file.empty() && !ReplaceFileAtomically(file_name, file.data(), file.size());
}

std::vector<std::uint8_t> EncodeBmp24(const TBitmap& bitmap) {
    if (bitmap.Empty() || !SizeWritable(bitmap.Width(), bitmap.Height())) {
        return {};
    }
    // A pf24bit bitmap is encoded without a copy. The converted one is declared out here because
    // source may point to it until Encode returns.
    const TBitmap* source = &bitmap;
    TBitmap converted;
    if (bitmap.PixelFormat() != TPixelFormat::pf24bit) {
        converted.Assign(bitmap);
        converted.SetPixelFormat(TPixelFormat::pf24bit);
        source = &converted;
    }
    return Encode(source->Width(), source->Height(), [&](int y) { return source->ScanLine(y); });
}

bool SaveToFile(const TBitmap& bitmap, const std::string& file_name) {
    const std::vector<std::uint8_t> file = EncodeBmp24(bitmap);
    return !file.empty() && !ReplaceFileAtomically(file_name, file.data(), file.size());
}

}  // namespace platform
