/*
 * Works out gray values and masks one pixel at a time. The vector kernels hand over the pixels
 * left after their last whole block, so the rounding and the strict comparison here must match
 * theirs.
 */
#include "detect/RowKernelsIsa.h"

namespace changecam::kernels {

namespace {

unsigned GrayOf(const std::uint8_t* pixel) {
    return (static_cast<unsigned>(pixel[0]) + pixel[1] + pixel[2]) / 3u;
}

}  // namespace

void GrayRowScalar(std::uint8_t* row, std::size_t pixels) {
    for (std::size_t x = 0; x < pixels; ++x) {
        std::uint8_t* pixel = row + 3 * x;
        // Taken before the writes below, which overwrite the bytes it sums.
        const auto gray = static_cast<std::uint8_t>(GrayOf(pixel));
        pixel[0] = gray;
        pixel[1] = gray;
        pixel[2] = gray;
    }
}

std::size_t MaskRowScalar(const std::uint8_t* background, std::uint8_t* frame, std::size_t pixels,
                          std::uint8_t threshold) {
    std::size_t white = 0;
    for (std::size_t x = 0; x < pixels; ++x) {
        std::uint8_t* pixel = frame + 3 * x;
        const int gray = static_cast<int>(GrayOf(pixel));
        // Subtracts the smaller from the larger: gray 10 against 200 gives 190.
        const int difference = gray > background[3 * x] ? gray - background[3 * x] : background[3 * x] - gray;
        // With threshold 20, a difference of 20 stays black and 21 turns white.
        const bool changed = threshold < difference;
        const std::uint8_t value = changed ? 255 : 0;
        pixel[0] = value;
        pixel[1] = value;
        pixel[2] = value;
        white += changed ? 1 : 0;
    }
    return white;
}

}  // namespace changecam::kernels
