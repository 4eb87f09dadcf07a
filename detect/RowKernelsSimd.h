#pragma once
// The block algorithm behind every vector kernel, written once over the few vector operations
// that each instruction-set file supplies as a traits type T. Include only from those files,
// with T declared in an unnamed namespace so that every instantiation stays local to its file.
//
// Three-byte pixels do not fit vector lanes, and shuffling them apart costs more than the
// arithmetic. A block of three W-byte vectors holds exactly W pixels, and since W is not a
// multiple of 3 the three vectors carry a given colour at three disjoint sets of byte
// positions. Merging the vectors by those positions gathers all W blue bytes of the block into
// one vector, and likewise green and red, in a scrambled but fixed pixel order; green and red
// line up with blue after rotating them down by one and two bytes. The per-pixel result goes
// back out by the reverse steps: rotated up by one and two bytes, then merged into each
// vector by position.

#include <cstddef>
#include <cstdint>

#include "detect/RowKernelsIsa.h"

namespace changecam::kernels::simd {

// bytes[c][k][j] is 0xFF when byte j of vector c of a block carries channel k (0 blue,
// 1 green, 2 red), otherwise 0.
template <std::size_t W>
struct BlockLayout {
    std::uint8_t bytes[3][3][W];

    constexpr BlockLayout() : bytes{} {
        for (std::size_t c = 0; c < 3; ++c) {
            for (std::size_t j = 0; j < W; ++j) {
                bytes[c][(c * W + j) % 3][j] = 0xFF;
            }
        }
    }
};

template <class T>
struct BlockSelectors {
    using Sel = typename T::Sel;
    Sel channel[3];  // [k]: where each of the three vectors carries channel k
    Sel vector[3];   // [c]: where vector c carries blue, green and red

    BlockSelectors() {
        static constexpr BlockLayout<T::kBytes> layout{};
        const auto& b = layout.bytes;
        for (int k = 0; k < 3; ++k) {
            channel[k] = T::MakeSel(b[0][k], b[1][k], b[2][k]);
        }
        for (int c = 0; c < 3; ++c) {
            vector[c] = T::MakeSel(b[c][0], b[c][1], b[c][2]);
        }
    }
};

// Gray values of the W pixels of the block at `p`, in blue order.
template <class T>
typename T::Vec BlockGray(const std::uint8_t* p, const BlockSelectors<T>& sel) {
    using Vec = typename T::Vec;
    constexpr std::size_t W = T::kBytes;
    const Vec v0 = T::Load(p);
    const Vec v1 = T::Load(p + W);
    const Vec v2 = T::Load(p + 2 * W);
    const Vec blue = T::Merge3(v0, v1, v2, sel.channel[0]);
    const Vec green = T::template RotDown<1>(T::Merge3(v0, v1, v2, sel.channel[1]));
    const Vec red = T::template RotDown<2>(T::Merge3(v0, v1, v2, sel.channel[2]));

    // The sums reach 765, so they are formed in 16-bit lanes, even and odd bytes apart.
    // (sum * 21846) >> 16 equals sum / 3 for every sum up to 765.
    const Vec low = T::Splat16(0x00FF);
    const Vec third = T::Splat16(21846);
    const Vec even = T::Add16(T::Add16(T::And(blue, low), T::And(green, low)), T::And(red, low));
    const Vec odd = T::Add16(T::Add16(T::Shr16By8(blue), T::Shr16By8(green)), T::Shr16By8(red));
    return T::Or(T::MulHi16(even, third), T::Shl16By8(T::MulHi16(odd, third)));
}

// Writes a per-pixel value given in blue order to all three bytes of each pixel of the block.
template <class T>
void BlockStore(std::uint8_t* p, typename T::Vec value, const BlockSelectors<T>& sel) {
    using Vec = typename T::Vec;
    constexpr std::size_t W = T::kBytes;
    const Vec green = T::template RotUp<1>(value);
    const Vec red = T::template RotUp<2>(value);
    T::Store(p, T::Merge3(value, green, red, sel.vector[0]));
    T::Store(p + W, T::Merge3(value, green, red, sel.vector[1]));
    T::Store(p + 2 * W, T::Merge3(value, green, red, sel.vector[2]));
}

template <class T>
void GrayRow(std::uint8_t* row, std::size_t pixels) {
    constexpr std::size_t W = T::kBytes;
    const BlockSelectors<T> sel;
    std::size_t x = 0;
    for (; x + W <= pixels; x += W) {
        std::uint8_t* block = row + 3 * x;
        BlockStore<T>(block, BlockGray<T>(block, sel), sel);
    }
    GrayRowScalar(row + 3 * x, pixels - x);
}

template <class T>
void MaskRow(const std::uint8_t* background, std::uint8_t* frame, std::size_t pixels,
             std::uint8_t threshold) {
    using Vec = typename T::Vec;
    constexpr std::size_t W = T::kBytes;
    const BlockSelectors<T> sel;
    const Vec limit = T::Splat8(threshold);
    std::size_t x = 0;
    for (; x + W <= pixels; x += W) {
        std::uint8_t* block = frame + 3 * x;
        const std::uint8_t* under = background + 3 * x;
        const Vec gray = BlockGray<T>(block, sel);
        const Vec reference =
            T::Merge3(T::Load(under), T::Load(under + W), T::Load(under + 2 * W), sel.channel[0]);
        BlockStore<T>(block, T::Greater(T::AbsDiff(gray, reference), limit), sel);
    }
    MaskRowScalar(background + 3 * x, frame + 3 * x, pixels - x, threshold);
}

}  // namespace changecam::kernels::simd
