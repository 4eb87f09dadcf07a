// AVX-512 kernels; this file alone is compiled for AVX-512 F, BW and VBMI and runs only where
// the processor reports all three.
//
// VBMI's two-table byte permute reads any byte of 128, so it can pick the blue, green or red
// bytes of 32 pixels straight out of a pair of vectors, each into the low byte of a 16-bit lane
// with the high byte zeroed: three permutes per half block give the sums without any of the
// merging and unpacking that narrower instruction sets need. The per-pixel result, one 16-bit
// lane per pixel, goes back to three bytes per pixel by the same permute.

#include <immintrin.h>

#include "detect/RowKernelsIsa.h"

namespace changecam::kernels {

namespace {

constexpr int kPixels = 64;  // a block: three vectors, 192 bytes

// gather[k][h]: places channel k (0 blue, 1 green, 2 red) of pixel 32h + i of a block in byte
// 2i, read from vectors h and h + 1 of the block taken as one 128-byte table.
// spread[c]: byte j of vector c of a block belongs to pixel (64c + j) / 3, whose result sits in
// the low byte of lane p of the two result vectors taken as one 128-byte table.
struct PermuteTables {
    std::uint8_t gather[3][2][64];
    std::uint8_t spread[3][64];

    constexpr PermuteTables() : gather{}, spread{} {
        for (int k = 0; k < 3; ++k) {
            for (int h = 0; h < 2; ++h) {
                for (int i = 0; i < 32; ++i) {
                    gather[k][h][2 * i] = static_cast<std::uint8_t>(3 * (32 * h + i) + k - 64 * h);
                }
            }
        }
        for (int c = 0; c < 3; ++c) {
            for (int j = 0; j < 64; ++j) {
                spread[c][j] = static_cast<std::uint8_t>(2 * ((64 * c + j) / 3));
            }
        }
    }
};

constexpr PermuteTables kTables{};
constexpr __mmask64 kLowBytes = 0x5555555555555555ull;

__m512i Load(const std::uint8_t* p) { return _mm512_loadu_si512(p); }

struct Block {
    __m512i v0, v1, v2;
};

Block LoadBlock(const std::uint8_t* p) { return {Load(p), Load(p + 64), Load(p + 128)}; }

// Channel k of pixels 0..31 (h = 0) or 32..63 (h = 1) of the block, one 16-bit lane each.
template <int K, int H>
__m512i Channel(const Block& b) {
    const __m512i index = Load(kTables.gather[K][H]);
    return H == 0 ? _mm512_maskz_permutex2var_epi8(kLowBytes, b.v0, index, b.v1)
                  : _mm512_maskz_permutex2var_epi8(kLowBytes, b.v1, index, b.v2);
}

// Gray value of each of the 32 pixels of half H; (sum * 21846) >> 16 is sum / 3 up to 765.
template <int H>
__m512i Gray(const Block& b) {
    const __m512i sum = _mm512_add_epi16(_mm512_add_epi16(Channel<0, H>(b), Channel<1, H>(b)), Channel<2, H>(b));
    return _mm512_mulhi_epu16(sum, _mm512_set1_epi16(21846));
}

// Writes the low byte of lane p of low | high to all three bytes of pixel p of the block.
void StoreBlock(std::uint8_t* p, __m512i low, __m512i high) {
    for (int c = 0; c < 3; ++c) {
        _mm512_storeu_si512(p + 64 * c, _mm512_permutex2var_epi8(low, Load(kTables.spread[c]), high));
    }
}

}  // namespace

void GrayRowAvx512(std::uint8_t* row, std::size_t pixels) {
    std::size_t x = 0;
    for (; x + kPixels <= pixels; x += kPixels) {
        std::uint8_t* p = row + 3 * x;
        const Block b = LoadBlock(p);
        StoreBlock(p, Gray<0>(b), Gray<1>(b));
    }
    GrayRowScalar(row + 3 * x, pixels - x);
}

void MaskRowAvx512(const std::uint8_t* background, std::uint8_t* frame, std::size_t pixels,
                   std::uint8_t threshold) {
    const __m512i limit = _mm512_set1_epi16(threshold);
    std::size_t x = 0;
    for (; x + kPixels <= pixels; x += kPixels) {
        std::uint8_t* p = frame + 3 * x;
        const Block f = LoadBlock(p);
        const Block g = LoadBlock(background + 3 * x);
        const __m512i low = _mm512_abs_epi16(_mm512_sub_epi16(Gray<0>(f), Channel<0, 0>(g)));
        const __m512i high = _mm512_abs_epi16(_mm512_sub_epi16(Gray<1>(f), Channel<0, 1>(g)));
        StoreBlock(p, _mm512_movm_epi16(_mm512_cmpgt_epu16_mask(low, limit)),
                   _mm512_movm_epi16(_mm512_cmpgt_epu16_mask(high, limit)));
    }
    MaskRowScalar(background + 3 * x, frame + 3 * x, pixels - x, threshold);
}

}  // namespace changecam::kernels
