// The threshold preview's sampling of one camera's 320 x 240 mask into the window's 240 x 180
// picture, by each instruction set: on a mask of noise, white in half the pixels as a camera's
// noise puts white in nearly every part of a row, and on an all-black one, the portable way's
// best case.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "activity/MaskSampling.h"
#include "detect/FrameGeometry.h"
#include "platform/graphics/Bitmap.h"

namespace activity::bench {
namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 180;

platform::TBitmap Mask(bool noise) {
    platform::TBitmap mask;
    mask.SetSize(changecam::FrameWidth, changecam::FrameHeight);
    std::mt19937 random(5);
    for (int y = 0; noise && y < changecam::FrameHeight; ++y) {
        std::uint8_t* row = mask.ScanLine(y);
        for (int x = 0; x < changecam::FrameWidth; ++x) {
            const std::uint8_t byte = random() % 2 != 0 ? 255 : 0;
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = byte;
        }
    }
    return mask;
}

void Sample(benchmark::State& state, SamplingSet set, bool noise) {
    if (!SamplingSetSupported(set)) {
        state.SkipWithError("not supported by this processor");
        return;
    }
    const platform::TBitmap mask = Mask(noise);
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(kWidth) * kHeight);
    for (auto _ : state) {
        SampleMask(mask, picture.data(), kWidth, kWidth, kHeight, set);
        benchmark::DoNotOptimize(picture.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

BENCHMARK_CAPTURE(Sample, portable_noise, SamplingSet::Portable, true);
BENCHMARK_CAPTURE(Sample, SSSE3_noise, SamplingSet::Ssse3, true);
BENCHMARK_CAPTURE(Sample, AVX2_noise, SamplingSet::Avx2, true);
BENCHMARK_CAPTURE(Sample, portable_black, SamplingSet::Portable, false);
BENCHMARK_CAPTURE(Sample, AVX2_black, SamplingSet::Avx2, false);

}  // namespace
}  // namespace activity::bench

BENCHMARK_MAIN();
