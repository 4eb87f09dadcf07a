// Feeds any bytes to the bitmap loader, converts what loads to pf24bit, reads every byte of
// every scan line, and checks that the writer's file of the result reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BmpWriter.h"

namespace {

// Small enough that a run stays fast; the full bounds are exercised by the unit tests.
platform::TBmpLimits FuzzLimits() {
    platform::TBmpLimits limits;
    limits.max_bytes = std::uint64_t{256} << 10;
    return limits;
}

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::TBitmap bitmap;
    try {
        bitmap.LoadFromMemory(data, size, FuzzLimits());
    } catch (const platform::EInvalidGraphic&) {
        Check(bitmap.Empty());  // a failed load leaves the bitmap as it was
        return 0;
    }
    const platform::TPixelFormat loaded_format = bitmap.PixelFormat();
    const std::size_t palette_size = bitmap.Palette().size();
    Check(loaded_format == platform::TPixelFormat::pf1bit ? palette_size == 2
          : loaded_format == platform::TPixelFormat::pf4bit ? palette_size == 16
          : loaded_format == platform::TPixelFormat::pf8bit ? palette_size == 256
                                                            : palette_size == 0);
    // A read through the canvas decodes each format on its own path.
    (void)bitmap.Canvas().Pixel(bitmap.Width() - 1, bitmap.Height() - 1);

    bitmap.SetPixelFormat(platform::TPixelFormat::pf24bit);
    unsigned sum = 0;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* row = bitmap.ScanLine(y);
        for (std::size_t i = 0; i < bitmap.ScanLineBytes(); ++i) {
            sum += row[i];
        }
    }
    try {
        (void)bitmap.ScanLine(bitmap.Height());
        Check(false);
    } catch (const platform::EInvalidGraphicOperation&) {
    }
    if (bitmap.Empty()) {
        return static_cast<int>(sum & 0);
    }

    const std::vector<std::uint8_t> file = platform::EncodeBmp24(bitmap);
    platform::TBitmap again;
    again.LoadFromMemory(file.data(), file.size(), FuzzLimits());
    Check(again.Width() == bitmap.Width() && again.Height() == bitmap.Height());
    for (int y = 0; y < bitmap.Height(); ++y) {
        Check(std::memcmp(again.ScanLine(y), bitmap.ScanLine(y), bitmap.ScanLineBytes()) == 0);
    }
    return 0;
}
