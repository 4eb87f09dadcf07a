/*
 * Applies one gray kernel, chosen before the loop, to 240 scan lines in place.
 */
#include "detect/ConvertToGray.h"

#include "detect/FrameGeometry.h"
#include "detect/RegionPixels.h"

namespace changecam {

void ConvertToGray(platform::TBitmap& bitmap) { ConvertToGray(bitmap, FastestKernelSet()); }

void ConvertToGray(platform::TBitmap& bitmap, KernelSet kernels) {
    const GrayRowFn gray_row = KernelsFor(kernels).gray;
    // A 100-byte line gives 33 pixels; its last byte stays as it was.
    const std::size_t pixels = RegionPixels(bitmap.ScanLineBytes());
    for (int y = 0; y < FrameHeight; ++y) {
        gray_row(bitmap.ScanLine(y), pixels);
    }
}

}  // namespace changecam
