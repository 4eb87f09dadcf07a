// Baseline vector kernels: SSE2 is part of every x86-64 processor, but it has no byte shuffle.
//
// Three-byte pixels do not fit vector lanes. A block of three 16-byte vectors holds exactly 16
// pixels, and since 16 is not a multiple of 3 the three vectors carry a given colour at three
// disjoint sets of byte positions. Merging the vectors by those positions gathers all 16 blue
// bytes of the block into one vector, and likewise green and red, in a scrambled but fixed
// pixel order; green and red line up with blue after rotating them down by one and two bytes.
// The per-pixel result goes back out by the reverse steps: rotated up by one and two bytes,
// then merged into each vector by position.

#include <emmintrin.h>

#include "detect/RowKernelsIsa.h"

namespace changecam::kernels {

namespace {

constexpr int kPixels = 16;

// mask[c][k]: 0xFF in the bytes of vector c of a block that carry channel k (0 blue,
// 1 green, 2 red).
struct ChannelMasks {
    std::uint8_t mask[3][3][16];

    constexpr ChannelMasks() : mask{} {
        for (int c = 0; c < 3; ++c) {
            for (int j = 0; j < 16; ++j) {
                mask[c][(16 * c + j) % 3][j] = 0xFF;
            }
        }
    }
};

constexpr ChannelMasks kMasks{};

__m128i Load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

void Store(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// a where ma is set, b where mb is, c where mc is; the three masks never overlap.
__m128i Merge(__m128i a, __m128i b, __m128i c, const std::uint8_t* ma, const std::uint8_t* mb,
              const std::uint8_t* mc) {
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(a, Load(ma)), _mm_and_si128(b, Load(mb))),
                        _mm_and_si128(c, Load(mc)));
}

// Channel k of the 16 pixels of the block, in blue order.
__m128i Channel(const __m128i (&v)[3], int k) {
    return Merge(v[0], v[1], v[2], kMasks.mask[0][k], kMasks.mask[1][k], kMasks.mask[2][k]);
}

template <int N>
__m128i RotateDown(__m128i v) {
    return _mm_or_si128(_mm_srli_si128(v, N), _mm_slli_si128(v, 16 - N));
}

template <int N>
__m128i RotateUp(__m128i v) {
    return _mm_or_si128(_mm_slli_si128(v, N), _mm_srli_si128(v, 16 - N));
}

// Gray values of the block's pixels in blue order. The sums reach 765, so they are formed in
// 16-bit lanes, even and odd bytes apart; (sum * 21846) >> 16 is sum / 3 up to 765.
__m128i Gray(const __m128i (&v)[3]) {
    const __m128i blue = Channel(v, 0);
    const __m128i green = RotateDown<1>(Channel(v, 1));
    const __m128i red = RotateDown<2>(Channel(v, 2));
    const __m128i low = _mm_set1_epi16(0x00FF);
    const __m128i third = _mm_set1_epi16(21846);
    const __m128i even = _mm_add_epi16(_mm_add_epi16(_mm_and_si128(blue, low), _mm_and_si128(green, low)),
                                       _mm_and_si128(red, low));
    const __m128i odd = _mm_add_epi16(_mm_add_epi16(_mm_srli_epi16(blue, 8), _mm_srli_epi16(green, 8)),
                                      _mm_srli_epi16(red, 8));
    return _mm_or_si128(_mm_mulhi_epu16(even, third), _mm_slli_epi16(_mm_mulhi_epu16(odd, third), 8));
}

// Writes a per-pixel value given in blue order to all three bytes of each pixel of the block.
void StoreSpread(std::uint8_t* p, __m128i value) {
    const __m128i green = RotateUp<1>(value);
    const __m128i red = RotateUp<2>(value);
    for (int c = 0; c < 3; ++c) {
        Store(p + 16 * c, Merge(value, green, red, kMasks.mask[c][0], kMasks.mask[c][1], kMasks.mask[c][2]));
    }
}

void LoadBlock(const std::uint8_t* p, __m128i (&v)[3]) {
    for (int c = 0; c < 3; ++c) {
        v[c] = Load(p + 16 * c);
    }
}

}  // namespace

void GrayRowSse2(std::uint8_t* row, std::size_t pixels) {
    std::size_t x = 0;
    for (; x + kPixels <= pixels; x += kPixels) {
        std::uint8_t* p = row + 3 * x;
        __m128i v[3];
        LoadBlock(p, v);
        StoreSpread(p, Gray(v));
    }
    GrayRowScalar(row + 3 * x, pixels - x);
}

void MaskRowSse2(const std::uint8_t* background, std::uint8_t* frame, std::size_t pixels,
                 std::uint8_t threshold) {
    const __m128i limit = _mm_set1_epi8(static_cast<char>(threshold));
    const __m128i all = _mm_set1_epi8(-1);
    std::size_t x = 0;
    for (; x + kPixels <= pixels; x += kPixels) {
        std::uint8_t* p = frame + 3 * x;
        __m128i v[3];
        __m128i g[3];
        LoadBlock(p, v);
        LoadBlock(background + 3 * x, g);
        const __m128i gray = Gray(v);
        const __m128i reference = Channel(g, 0);
        const __m128i difference = _mm_or_si128(_mm_subs_epu8(gray, reference), _mm_subs_epu8(reference, gray));
        const __m128i not_above = _mm_cmpeq_epi8(_mm_subs_epu8(difference, limit), _mm_setzero_si128());
        StoreSpread(p, _mm_xor_si128(not_above, all));
    }
    MaskRowScalar(background + 3 * x, frame + 3 * x, pixels - x, threshold);
}

}  // namespace changecam::kernels
