#include "activity/MaskSampling.h"

#include <cstring>
#include <vector>

namespace activity {
namespace {

constexpr std::uint32_t kOpaque = 0xff000000u;

std::uint64_t Word(const std::uint8_t* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Four words a step, so that the loop costs little beside its loads.
bool AllBlack(const std::uint8_t* row, std::size_t bytes) {
    std::uint64_t any = 0;
    std::size_t at = 0;
    for (; at + 32 <= bytes; at += 32) any |= Word(row + at) | Word(row + at + 8) | Word(row + at + 16) | Word(row + at + 24);
    for (; at < bytes; ++at) any |= row[at];
    return any == 0;
}

}  // namespace

void SampleMask(const platform::TBitmap& mask, std::uint32_t* out, std::size_t stride, int width, int height) {
    if (mask.Empty() || width <= 0 || height <= 0) return;
    if (mask.PixelFormat() != platform::TPixelFormat::pf24bit) {
        platform::TBitmap rgb(mask);
        rgb.SetPixelFormat(platform::TPixelFormat::pf24bit);
        SampleMask(rgb, out, stride, width, height);
        return;
    }
    std::vector<std::uint32_t> from_x(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) from_x[static_cast<std::size_t>(x)] = static_cast<std::uint32_t>(3 * (x * mask.Width() / width));
    const std::vector<std::uint32_t> black(static_cast<std::size_t>(width), kOpaque);
    const std::size_t row_bytes = mask.ScanLineBytes();
    for (int y = 0; y < height; ++y, out += stride) {
        const std::uint8_t* row = mask.ScanLine(y * mask.Height() / height);
        if (AllBlack(row, row_bytes)) {
            std::memcpy(out, black.data(), black.size() * sizeof(std::uint32_t));
            continue;
        }
        for (int x = 0; x < width; ++x) out[x] = kOpaque | 0x010101u * row[from_x[static_cast<std::size_t>(x)]];
    }
}

}  // namespace activity
