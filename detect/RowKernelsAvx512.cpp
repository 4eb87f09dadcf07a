// AVX-512 kernels; this file alone is compiled for AVX-512 F, BW and VBMI and runs only where
// the processor reports all three.
//
// Three-byte pixels do not fit vector lanes. A block of three 64-byte vectors holds exactly 64
// pixels, and since 64 is not a multiple of 3 the three vectors carry a given colour at three
// disjoint sets of byte positions. Blending the vectors by those positions gathers all 64 blue
// bytes of the block into one vector, and likewise green and red, in a scrambled but fixed
// pixel order ("blue order": a pixel sits where its blue byte sits in its vector); green and
// red line up with blue after rotating them down by one and two bytes. VBMI's byte permute
// does the rotations and takes the per-pixel result from blue order straight back out to three
// bytes per pixel. Blends and the single-table permute are cheap; the two-table permute, which
// could pick the channels out directly, costs twice the single one.

#include <immintrin.h>

#include "detect/RowKernelsIsa.h"

namespace changecam::kernels {

namespace {

constexpr std::size_t kPixels = 64;

struct Tables {
    // carries[c][k]: bit j set where byte j of vector c of a block carries channel k (0 blue,
    // 1 green, 2 red).
    __mmask64 carries[3][3];
    // down[n - 1]: permute that rotates a vector down by n bytes.
    std::uint8_t down[2][64];
    // spread[c]: byte j of vector c of a block belongs to pixel (64c + j) / 3, whose blue byte
    // is byte (64c + j) / 3 * 3 of the block, found at that offset modulo 64 in blue order.
    std::uint8_t spread[3][64];

    constexpr Tables() : carries{}, down{}, spread{} {
        for (int c = 0; c < 3; ++c) {
            for (int j = 0; j < 64; ++j) {
                carries[c][(64 * c + j) % 3] |= __mmask64{1} << j;
                spread[c][j] = static_cast<std::uint8_t>((64 * c + j) / 3 * 3 % 64);
            }
        }
        for (int n = 1; n <= 2; ++n) {
            for (int j = 0; j < 64; ++j) {
                down[n - 1][j] = static_cast<std::uint8_t>((j + n) % 64);
            }
        }
    }
};

constexpr Tables kTables{};

__m512i Load(const std::uint8_t* p) { return _mm512_loadu_si512(p); }

// The plain permute, written as the masked one with every byte selected: GCC 12's plain form
// passes an undefined vector that -Wmaybe-uninitialized reports.
__m512i Permute(const std::uint8_t* index, __m512i v) {
    return _mm512_mask_permutexvar_epi8(v, ~__mmask64{0}, Load(index), v);
}

struct Block {
    __m512i v[3];
};

Block LoadBlock(const std::uint8_t* p) { return {{Load(p), Load(p + 64), Load(p + 128)}}; }

// Channel k of the block's 64 pixels, in blue order before the rotation that channel needs.
__m512i Channel(const Block& b, int k) {
    const __m512i first_two = _mm512_mask_blend_epi8(kTables.carries[0][k], b.v[2], b.v[0]);
    return _mm512_mask_blend_epi8(kTables.carries[1][k], first_two, b.v[1]);
}

// Gray values of the block's pixels in blue order. The sums reach 765, so they are formed in
// 16-bit lanes, even and odd bytes apart; (sum * 21846) >> 16 is sum / 3 up to 765.
__m512i Gray(const Block& b) {
    const __m512i blue = Channel(b, 0);
    const __m512i green = Permute(kTables.down[0], Channel(b, 1));
    const __m512i red = Permute(kTables.down[1], Channel(b, 2));
    const __m512i low = _mm512_set1_epi16(0x00FF);
    const __m512i third = _mm512_set1_epi16(21846);
    const __m512i even = _mm512_add_epi16(
        _mm512_add_epi16(_mm512_and_si512(blue, low), _mm512_and_si512(green, low)), _mm512_and_si512(red, low));
    const __m512i odd = _mm512_add_epi16(
        _mm512_add_epi16(_mm512_srli_epi16(blue, 8), _mm512_srli_epi16(green, 8)), _mm512_srli_epi16(red, 8));
    return _mm512_or_si512(_mm512_mulhi_epu16(even, third), _mm512_slli_epi16(_mm512_mulhi_epu16(odd, third), 8));
}

// Writes a per-pixel value given in blue order to all three bytes of each pixel of the block.
void StoreSpread(std::uint8_t* p, __m512i value) {
    for (int c = 0; c < 3; ++c) {
        _mm512_storeu_si512(p + 64 * c, Permute(kTables.spread[c], value));
    }
}

// The gray values, or the mask against the background block `under`, in blue order. For the
// mask, `white` grows by the pixels that turned white: the comparison's bit mask, counted.
template <bool kMask, bool kCount>
__m512i Result(const Block& frame, const Block& under, __m512i limit, std::size_t& white) {
    const __m512i gray = Gray(frame);
    if constexpr (!kMask) {
        return gray;
    } else {
        const __m512i reference = Channel(under, 0);
        const __m512i difference =
            _mm512_or_si512(_mm512_subs_epu8(gray, reference), _mm512_subs_epu8(reference, gray));
        const __mmask64 above = _mm512_cmpgt_epu8_mask(difference, limit);
        if constexpr (kCount) white += static_cast<std::size_t>(__builtin_popcountll(above));
        return _mm512_movm_epi8(above);
    }
}

template <bool kMask, bool kCount = kMask>
std::size_t Row(const std::uint8_t* background, std::uint8_t* frame, std::size_t pixels, std::uint8_t threshold) {
    const __m512i limit = _mm512_set1_epi8(static_cast<char>(threshold));
    std::size_t x = 0;
    std::size_t white = 0;
    for (; x + kPixels <= pixels; x += kPixels) {
        Block under{};
        if constexpr (kMask) {
            under = LoadBlock(background + 3 * x);
        }
        StoreSpread(frame + 3 * x, Result<kMask, kCount>(LoadBlock(frame + 3 * x), under, limit, white));
    }
    if constexpr (kMask) {
        const std::size_t tail = MaskRowScalar(background + 3 * x, frame + 3 * x, pixels - x, threshold);
        return kCount ? white + tail : 0;
    } else {
        GrayRowScalar(frame + 3 * x, pixels - x);
        return 0;
    }
}

}  // namespace

void GrayRowAvx512(std::uint8_t* row, std::size_t pixels) { Row<false>(nullptr, row, pixels, 0); }

std::size_t MaskRowAvx512(const std::uint8_t* background, std::uint8_t* frame, std::size_t pixels,
                          std::uint8_t threshold) {
    return Row<true>(background, frame, pixels, threshold);
}

std::size_t MaskRowAvx512Uncounted(const std::uint8_t* background, std::uint8_t* frame, std::size_t pixels,
                                   std::uint8_t threshold) {
    return Row<true, false>(background, frame, pixels, threshold);
}

}  // namespace changecam::kernels
