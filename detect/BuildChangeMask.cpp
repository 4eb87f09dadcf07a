/*
 * Runs one mask kernel over the region's scan lines and adds up the white pixels that each call
 * returns. Every overload ends in the last one; the shorter forms pick the fastest kernel set, and
 * the BuildChangeMask pair drops the count.
 */
#include "detect/BuildChangeMask.h"

#include <algorithm>
#include <cstdint>

#include "detect/FrameGeometry.h"
#include "detect/RegionPixels.h"

namespace changecam {

void BuildChangeMask(const platform::TBitmap& background, platform::TBitmap& frame, int threshold) {
    BuildChangeMask(background, frame, threshold, FastestKernelSet());
}

void BuildChangeMask(const platform::TBitmap& background, platform::TBitmap& frame, int threshold,
                     KernelSet kernels) {
    BuildCountedChangeMask(background, frame, threshold, kernels);
}

MaskCount BuildCountedChangeMask(const platform::TBitmap& background, platform::TBitmap& frame, int threshold) {
    return BuildCountedChangeMask(background, frame, threshold, FastestKernelSet());
}

MaskCount BuildCountedChangeMask(const platform::TBitmap& background, platform::TBitmap& frame, int threshold,
                                 KernelSet kernels) {
    // Looked up before the loop, so an unsupported set throws while the frame is still untouched.
    const MaskRowFn mask_row = KernelsFor(kernels).mask;
    const std::size_t pixels =
        std::min(RegionPixels(background.ScanLineBytes()), RegionPixels(frame.ScanLineBytes()));
    // Clamped before the narrowing cast, which would otherwise turn 300 into 44 and -1 into 255.
    // At 255 no pixel can turn white.
    const auto limit = static_cast<std::uint8_t>(std::clamp(threshold, 0, 255));
    MaskCount count;
    for (int y = 0; y < FrameHeight; ++y) {
        const std::uint8_t* reference = background.ScanLine(y);
        std::uint8_t* row = frame.ScanLine(y);
        count.white += mask_row(reference, row, pixels, limit);
    }
    count.compared = pixels * static_cast<std::size_t>(FrameHeight);
    return count;
}

}  // namespace changecam
