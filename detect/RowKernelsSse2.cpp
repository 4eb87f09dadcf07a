// Baseline vector kernels: SSE2 is part of every x86-64 processor, but it has no byte shuffle,
// so bytes move only by whole-vector byte shifts and by where a load starts.
//
// A block is 15 pixels, read as three 16-byte loads 15 bytes apart: each load starts on a
// pixel and carries 5 whole pixels in bytes 0..14, so all three share one layout (a pixel's
// blue at bytes 0, 3, .., 12). Loads that start 14 and 28 bytes in put the blue bytes of the
// second and third five at bytes 1, 4, .. and 2, 5, .., so one vector, merged by byte position
// mod 3, holds the blue bytes of all 15 pixels; loads one and two bytes further on give green
// and red in the same places. No channel needs moving after the loads, and the one vector of
// per-pixel results goes back out with byte shifts within each group, never across groups.
//

#include <emmintrin.h>

#include "detect/RowKernelsIsa.h"

namespace changecam::kernels {

namespace {

constexpr std::size_t kPixels = 15;
constexpr int kGroupBytes = 15;

// position[k]: 0xFF at the bytes j of a vector with j mod 3 == k.
struct alignas(16) Masks {
    std::uint8_t position[3][16];

    constexpr Masks() : position{} {
        for (int j = 0; j < 16; ++j) {
            position[j % 3][j] = 0xFF;
        }
    }
};

alignas(16) constexpr Masks kMasks{};

// The helpers are forced inline: at -O2 GCC keeps the two larger ones as calls, which reload
// every mask and pass the vectors through memory, and the kernel loses a quarter of its speed.

[[gnu::always_inline]] inline __m128i Load(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

[[gnu::always_inline]] inline __m128i Mask(const std::uint8_t (&m)[16]) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(m));
}

[[gnu::always_inline]] inline void Store(std::uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// Byte `offset` of each of the block's 15 pixels at p (0 blue, 1 green, 2 red): pixel 5g + m
// at byte 3m + g.
[[gnu::always_inline]] inline __m128i Channel(const std::uint8_t* p, int offset) {
    const __m128i first = _mm_and_si128(Load(p + offset), Mask(kMasks.position[0]));
    const __m128i second = _mm_and_si128(Load(p + kGroupBytes - 1 + offset), Mask(kMasks.position[1]));
    const __m128i third = _mm_and_si128(Load(p + 2 * (kGroupBytes - 1) + offset), Mask(kMasks.position[2]));
    return _mm_or_si128(_mm_or_si128(first, second), third);
}

// Gray values of the block's pixels, in the channels' order. The sums reach 765, so they are
// formed in 16-bit lanes, even and odd bytes apart: the odd bytes' sum from the shifted
// channels, the even bytes' sum as the whole lanes' sum less the odd one. (sum * 21846) >> 16
// is sum / 3 up to 765.
[[gnu::always_inline]] inline __m128i Gray(const std::uint8_t* p) {
    const __m128i blue = Channel(p, 0);
    const __m128i green = Channel(p, 1);
    const __m128i red = Channel(p, 2);
    const __m128i third = _mm_set1_epi16(21846);
    const __m128i lanes = _mm_add_epi16(_mm_add_epi16(blue, green), red);
    const __m128i odd =
        _mm_add_epi16(_mm_add_epi16(_mm_srli_epi16(blue, 8), _mm_srli_epi16(green, 8)), _mm_srli_epi16(red, 8));
    const __m128i even = _mm_sub_epi16(lanes, _mm_slli_epi16(odd, 8));
    return _mm_or_si128(_mm_mulhi_epu16(even, third), _mm_slli_epi16(_mm_mulhi_epu16(odd, third), 8));
}

// Group g of a per-pixel value given in the channels' order: its values at bytes 3m + g, 0
// elsewhere. With kComplement, of the value's complement.
template <bool kComplement>
[[gnu::always_inline]] inline __m128i Group(__m128i value, int g) {
    return kComplement ? _mm_andnot_si128(value, Mask(kMasks.position[g]))
                       : _mm_and_si128(value, Mask(kMasks.position[g]));
}

// Writes a per-pixel value given in the channels' order to all three bytes of each pixel of
// the block: each group's values are copied to the bytes beside them that belong to the same
// pixel. The first group is stored at the block's start, the second one byte before its
// pixels and the third one byte before its own, so that every group copies its values the
// same way and no store reaches the next block (a load that overlaps a store still in flight
// waits for it). Each store's first byte belongs to the group before, whose store comes later;
// the first group's store ends on the second group's first pixel, which its vector holds at
// byte 15 as well.
template <bool kComplement = false>
[[gnu::always_inline]] inline void StoreSpread(std::uint8_t* p, __m128i value) {
    const __m128i third = Group<kComplement>(value, 2);
    Store(p + 2 * kGroupBytes - 1,
          _mm_or_si128(_mm_or_si128(third, _mm_slli_si128(third, 1)), _mm_srli_si128(third, 1)));
    const __m128i second = Group<kComplement>(value, 1);
    const __m128i second_pair = _mm_or_si128(second, _mm_slli_si128(second, 1));
    Store(p + kGroupBytes - 1, _mm_or_si128(second_pair, _mm_slli_si128(second_pair, 1)));
    const __m128i first = Group<kComplement>(value, 0);
    const __m128i first_pair = _mm_or_si128(first, _mm_slli_si128(first, 1));
    Store(p, _mm_or_si128(first_pair, _mm_slli_si128(first_pair, 1)));
}

// A block's loads reach byte 45, one past its last pixel, so a block needs a pixel after it.
[[gnu::always_inline]] inline std::size_t Blocks(std::size_t pixels) {
    return pixels > kPixels ? (pixels - 1) / kPixels : 0;
}

}  // namespace

void GrayRowSse2(std::uint8_t* row, std::size_t pixels) {
    const std::size_t done = Blocks(pixels) * kPixels;
    for (std::size_t x = 0; x < done; x += kPixels) {
        std::uint8_t* p = row + 3 * x;
        StoreSpread(p, Gray(p));
    }
    GrayRowScalar(row + 3 * done, pixels - done);
}

namespace {

// The sum of bytes 0..14 of counts: byte 15 of a block's result repeats a pixel of the second
// five and is left out.
[[gnu::always_inline]] inline std::size_t SumPixelBytes(__m128i counts) {
    const __m128i sums = _mm_sad_epu8(_mm_and_si128(counts, _mm_srli_si128(_mm_set1_epi8(-1), 1)), _mm_setzero_si128());
    return static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) + static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
}

// The black pixels are counted in byte lanes: each comparison result, -1 where black, is
// subtracted from them, and the lanes are summed when they could overflow and at the end.
template <bool kCount>
std::size_t MaskRow(const std::uint8_t* background, std::uint8_t* frame, std::size_t pixels, std::uint8_t threshold) {
    const __m128i limit = _mm_set1_epi8(static_cast<char>(threshold));
    const std::size_t done = Blocks(pixels) * kPixels;
    std::size_t black = 0;
    __m128i counts = _mm_setzero_si128();
    int pending = 0;
    for (std::size_t x = 0; x < done; x += kPixels) {
        std::uint8_t* p = frame + 3 * x;
        const __m128i gray = Gray(p);
        const __m128i reference = Channel(background + 3 * x, 0);
        const __m128i difference = _mm_or_si128(_mm_subs_epu8(gray, reference), _mm_subs_epu8(reference, gray));
        const __m128i not_above = _mm_cmpeq_epi8(_mm_subs_epu8(difference, limit), _mm_setzero_si128());
        StoreSpread<true>(p, not_above);
        if constexpr (kCount) {
            counts = _mm_sub_epi8(counts, not_above);
            if (++pending == 255) {
                black += SumPixelBytes(counts);
                counts = _mm_setzero_si128();
                pending = 0;
            }
        }
    }
    const std::size_t tail = MaskRowScalar(background + 3 * done, frame + 3 * done, pixels - done, threshold);
    return kCount ? done - black - SumPixelBytes(counts) + tail : 0;
}

}  // namespace

std::size_t MaskRowSse2(const std::uint8_t* background, std::uint8_t* frame, std::size_t pixels,
                        std::uint8_t threshold) {
    return MaskRow<true>(background, frame, pixels, threshold);
}

std::size_t MaskRowSse2Uncounted(const std::uint8_t* background, std::uint8_t* frame, std::size_t pixels,
                                 std::uint8_t threshold) {
    return MaskRow<false>(background, frame, pixels, threshold);
}

}  // namespace changecam::kernels
