/*
 * Averages the three bytes of each pixel, either storing the average or turning its distance from
 * a background into black or white, in place and row by row.
 */
#include "bench/detect/PlainLoops.h"

#include <cstdint>
#include <cstdlib>

#include "detect/FrameGeometry.h"

namespace changecam::bench {

void PlainConvertToGray(platform::TBitmap& bitmap) {
    for (int y = 0; y < FrameHeight; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (int o = 0; o < 3 * FrameWidth; o += 3) {
            // Summed as int, so 255 * 3 = 765 does not wrap; 10 + 20 + 25 = 55 gives 18.
            const int sum = row[o] + row[o + 1] + row[o + 2];
            const auto gray = static_cast<std::uint8_t>(sum / 3);
            row[o] = gray;
            row[o + 1] = gray;
            row[o + 2] = gray;
        }
    }
}

void PlainBuildChangeMask(const platform::TBitmap& background, platform::TBitmap& frame, int threshold) {
    for (int y = 0; y < FrameHeight; ++y) {
        const std::uint8_t* reference = background.ScanLine(y);
        std::uint8_t* row = frame.ScanLine(y);
        for (int o = 0; o < 3 * FrameWidth; o += 3) {
            const int gray = (row[o] + row[o + 1] + row[o + 2]) / 3;
            // Only the first background byte is read, so the background must already be gray.
            const int difference = std::abs(reference[o] - gray);
            // Strictly greater: at threshold 30, a difference of 30 gives 0 and 31 gives 255.
            const std::uint8_t value = threshold < difference ? 255 : 0;
            row[o] = value;
            row[o + 1] = value;
            row[o + 2] = value;
        }
    }
}

}  // namespace changecam::bench
