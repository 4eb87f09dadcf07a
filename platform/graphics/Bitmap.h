#pragma once
// In-memory bitmaps as the snapshot and pixel code sees them: a pixel format, optional
// palette, and rows addressed top row first. Knows nothing of windows or Qt.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/BitmapTypes.h"
#include "platform/graphics/Color.h"

namespace platform {

class TBitmap;
namespace detail {
struct TBitmapImpl;
}

// Pixel writes on one bitmap. A write outside the bitmap has no effect.
class TCanvas {
public:
    explicit TCanvas(TBitmap& bitmap) : bitmap_(&bitmap) {}
    // A bitmap that is neither pf24bit nor pf32bit is converted to pf24bit before the write.
    void SetPixel(int x, int y, TColor color);
    // kInvalidColor outside the bitmap.
    TColor Pixel(int x, int y) const;

private:
    TBitmap* bitmap_;
};

class TBitmap {
public:
    TBitmap();
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);
    TBitmap(TBitmap&&) noexcept;
    TBitmap& operator=(TBitmap&&) noexcept;
    ~TBitmap();

    int Width() const;
    int Height() const;
    bool Empty() const;
    TPixelFormat PixelFormat() const;

    // Converting to pf24bit works from every format; a bitmap that has the format already is
    // left exactly as it is. pf32bit gives B,G,R,0, pf16bit 5-5-5, and the indexed formats
    // the nearest gray of a gray palette; pfDevice leaves a bitmap's pixels alone. On an empty
    // bitmap the format is kept for the next SetSize.
    void SetPixelFormat(TPixelFormat format);

    // New pixels are black; an empty bitmap becomes pf24bit, or takes the format set on it
    // before. A width or height of 0 or less empties the bitmap. Throws EOutOfResources for a
    // size beyond the bounds of TBmpLimits.
    void SetSize(int width, int height);

    // Bytes of row y, row 0 the top of the picture. Throws EInvalidGraphicOperation with
    // "Scan line index out of range" for a row the bitmap does not have.
    std::uint8_t* ScanLine(int y);
    const std::uint8_t* ScanLine(int y) const;

    // Bytes of pixel data in one row, without padding: (width * bits per pixel + 7) / 8.
    std::size_t ScanLineBytes() const;

    // Palette of an indexed bitmap, always 2^bpp entries for 1, 4 and 8 bits; empty otherwise.
    const std::vector<TColor>& Palette() const;

    // Channel masks of a pf16bit or pf32bit bitmap, whose rows keep the file's raw pixels;
    // all zero for the other formats.
    TBitFields BitFields() const;

    // Keeps the file's own format. Throws EFOpenError("Cannot open file <name>") when the
    // file cannot be opened and EInvalidGraphic when it is not a bitmap we can read; either
    // way the bitmap keeps what it held. A zero-length file gives an empty bitmap.
    void LoadFromFile(const std::string& file_name);

    // The same rules for the bytes of a file already in memory; the bytes are copied.
    void LoadFromMemory(const std::uint8_t* data, std::size_t size);
    void LoadFromMemory(const std::uint8_t* data, std::size_t size, const TBmpLimits& limits);

    void Assign(const TBitmap& other);  // deep copy

    TCanvas& Canvas();

private:
    friend class TCanvas;
    using Impl = detail::TBitmapImpl;  // BitmapImpl.h
    Impl* impl_;
    TCanvas canvas_;
};

}  // namespace platform
