// The change mask and the gray conversion on one 320 x 240 frame: each kernel set, the plain
// loop it must beat, and memcpy of the same bytes as the floor no pass over them can go below.
// Every pass works in place on what the previous pass left, as the timed code may not stop to
// restore its input; the work does not depend on the values.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "bench/detect/PlainLoops.h"
#include "detect/BuildChangeMask.h"
#include "detect/ConvertToGray.h"
#include "detect/FrameGeometry.h"
#include "detect/RowKernels.h"
#include "detect/RowKernelsIsa.h"
#include "platform/graphics/Bitmap.h"

namespace changecam::bench {
namespace {

constexpr int kThreshold = 30;
constexpr auto kRowBytes = static_cast<std::size_t>(FrameRowBytes);

platform::TBitmap RandomPicture(std::uint32_t seed) {
    platform::TBitmap bitmap;
    bitmap.SetSize(FrameWidth, FrameHeight);
    std::mt19937 random(seed);
    for (int y = 0; y < FrameHeight; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (std::size_t i = 0; i < bitmap.ScanLineBytes(); ++i) {
            row[i] = static_cast<std::uint8_t>(random());
        }
    }
    return bitmap;
}

platform::TBitmap GrayBackground() {
    platform::TBitmap background = RandomPicture(1);
    ConvertToGray(background);
    return background;
}

void CountFrames(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * FrameWidth * FrameHeight);
}

void Mask(benchmark::State& state, KernelSet set) {
    if (!KernelSetSupported(set)) {
        state.SkipWithError("not supported by this processor");
        return;
    }
    const platform::TBitmap background = GrayBackground();
    platform::TBitmap frame = RandomPicture(2);
    for (auto _ : state) {
        BuildChangeMask(background, frame, kThreshold, set);
        benchmark::DoNotOptimize(frame.ScanLine(0));
        benchmark::ClobberMemory();
    }
    CountFrames(state);
}

void Gray(benchmark::State& state, KernelSet set) {
    if (!KernelSetSupported(set)) {
        state.SkipWithError("not supported by this processor");
        return;
    }
    platform::TBitmap frame = RandomPicture(3);
    for (auto _ : state) {
        ConvertToGray(frame, set);
        benchmark::DoNotOptimize(frame.ScanLine(0));
        benchmark::ClobberMemory();
    }
    CountFrames(state);
}

void BM_BuildChangeMask_PlainLoop(benchmark::State& state) {
    const platform::TBitmap background = GrayBackground();
    platform::TBitmap frame = RandomPicture(2);
    for (auto _ : state) {
        PlainBuildChangeMask(background, frame, kThreshold);
        benchmark::DoNotOptimize(frame.ScanLine(0));
        benchmark::ClobberMemory();
    }
    CountFrames(state);
}

// The mask reads a background row and rewrites a frame row: memcpy of one into the other.
void BM_BuildChangeMask_MemcpyFloor(benchmark::State& state) {
    const platform::TBitmap background = GrayBackground();
    platform::TBitmap frame = RandomPicture(2);
    for (auto _ : state) {
        for (int y = 0; y < FrameHeight; ++y) {
            std::memcpy(frame.ScanLine(y), background.ScanLine(y), kRowBytes);
        }
        benchmark::ClobberMemory();
    }
    CountFrames(state);
}

void BM_ConvertToGray_PlainLoop(benchmark::State& state) {
    platform::TBitmap frame = RandomPicture(3);
    for (auto _ : state) {
        PlainConvertToGray(frame);
        benchmark::DoNotOptimize(frame.ScanLine(0));
        benchmark::ClobberMemory();
    }
    CountFrames(state);
}

// The gray conversion reads and rewrites each row: memcpy into it of a row of the same size.
void BM_ConvertToGray_MemcpyFloor(benchmark::State& state) {
    platform::TBitmap frame = RandomPicture(3);
    const platform::TBitmap source = RandomPicture(4);
    for (auto _ : state) {
        for (int y = 0; y < FrameHeight; ++y) {
            std::memcpy(frame.ScanLine(y), source.ScanLine(y), kRowBytes);
        }
        benchmark::ClobberMemory();
    }
    CountFrames(state);
}

// The mask kernel over the region's rows with the count of white pixels, as the detection
// runs it, and the same kernel without the count: what the share of change costs.
void MaskRows(benchmark::State& state, KernelSet set, MaskRowFn row) {
    if (!KernelSetSupported(set)) {
        state.SkipWithError("not supported by this processor");
        return;
    }
    const platform::TBitmap background = GrayBackground();
    platform::TBitmap frame = RandomPicture(2);
    std::size_t white = 0;
    for (auto _ : state) {
        for (int y = 0; y < FrameHeight; ++y) {
            white += row(background.ScanLine(y), frame.ScanLine(y), FrameWidth, kThreshold);
        }
        benchmark::DoNotOptimize(white);
        benchmark::ClobberMemory();
    }
    CountFrames(state);
}

BENCHMARK_CAPTURE(MaskRows, SSE2_counted, KernelSet::Sse2, kernels::MaskRowSse2);
BENCHMARK_CAPTURE(MaskRows, SSE2_uncounted, KernelSet::Sse2, kernels::MaskRowSse2Uncounted);
BENCHMARK_CAPTURE(MaskRows, AVX2_counted, KernelSet::Avx2, kernels::MaskRowAvx2);
BENCHMARK_CAPTURE(MaskRows, AVX2_uncounted, KernelSet::Avx2, kernels::MaskRowAvx2Uncounted);
BENCHMARK_CAPTURE(MaskRows, AVX512_counted, KernelSet::Avx512, kernels::MaskRowAvx512);
BENCHMARK_CAPTURE(MaskRows, AVX512_uncounted, KernelSet::Avx512, kernels::MaskRowAvx512Uncounted);

BENCHMARK(BM_BuildChangeMask_PlainLoop);
BENCHMARK_CAPTURE(Mask, Scalar, KernelSet::Scalar);
BENCHMARK_CAPTURE(Mask, SSE2, KernelSet::Sse2);
BENCHMARK_CAPTURE(Mask, AVX2, KernelSet::Avx2);
BENCHMARK_CAPTURE(Mask, AVX512, KernelSet::Avx512);
BENCHMARK(BM_BuildChangeMask_MemcpyFloor);

BENCHMARK(BM_ConvertToGray_PlainLoop);
BENCHMARK_CAPTURE(Gray, Scalar, KernelSet::Scalar);
BENCHMARK_CAPTURE(Gray, SSE2, KernelSet::Sse2);
BENCHMARK_CAPTURE(Gray, AVX2, KernelSet::Avx2);
BENCHMARK_CAPTURE(Gray, AVX512, KernelSet::Avx512);
BENCHMARK(BM_ConvertToGray_MemcpyFloor);

}  // namespace
}  // namespace changecam::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::AddCustomContext("build type", CHANGECAM_BUILD_TYPE);
    benchmark::AddCustomContext("kernel set chosen", changecam::KernelSetName(changecam::FastestKernelSet()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
