#pragma once
// The per-scan-line arithmetic of the gray conversion and the change mask, on raw bytes, in
// one version per instruction set. All versions give byte-for-byte the same results; the
// bitmap operations take the fastest one that the processor in hand can run.

#include <cstddef>
#include <cstdint>

namespace changecam {

enum class KernelSet {
    Scalar,  // plain loop, any processor
    Sse2,    // every x86-64 processor
    Avx2,
    Avx512,  // needs AVX-512 F, BW and VBMI
};

// Rewrites each of the first `pixels` 3-byte pixels of `row` as its gray value in all three
// bytes: (b0 + b1 + b2) / 3, truncated.
using GrayRowFn = void (*)(std::uint8_t* row, std::size_t pixels);

// For each of the first `pixels` 3-byte pixels of `frame`: white (three 255s) when the gray
// value of the pixel differs from background[3x] by more than `threshold`, black (three 0s)
// otherwise. Both rows must hold at least 3 * pixels bytes. Returns how many pixels turned
// white, counted from the comparison results while they are still in registers, so that the
// share of change costs no second look at the row.
using MaskRowFn = std::size_t (*)(const std::uint8_t* background, std::uint8_t* frame, std::size_t pixels,
                                  std::uint8_t threshold);

struct RowKernels {
    GrayRowFn gray;
    MaskRowFn mask;
};

// Whether this processor (and its operating system) can run the set.
bool KernelSetSupported(KernelSet set);

// The fastest set this processor can run.
KernelSet FastestKernelSet();

// Throws std::invalid_argument for a set the processor cannot run.
RowKernels KernelsFor(KernelSet set);

const char* KernelSetName(KernelSet set);

}  // namespace changecam
