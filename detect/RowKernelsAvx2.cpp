// AVX2 kernels; this file alone is compiled with -mavx2 and runs only where the processor
// reports AVX2.
//
// AVX2 byte shuffles stay within 128-bit lanes, so each lane takes a block of its own: 16
// pixels, 48 bytes, as three 16-byte chunks, the first block in the low lanes and the next in
// the high lanes. Within a lane, shuffles pair each pixel's blue and green bytes for a
// multiply-add that sums them into a 16-bit lane, and put its red byte in a 16-bit lane of its
// own; the sums then need only one addition. The per-pixel result, 16 bytes a lane in pixel
// order, is shuffled back out to three bytes per pixel.

#include <immintrin.h>

#include "detect/RowKernelsIsa.h"

namespace changecam::kernels {

namespace {

constexpr int kPixels = 32;  // two 16-pixel blocks, one in each lane
constexpr std::uint8_t kZero = 0x80;

// Shuffle controls, the same in both lanes. Offsets are bytes of a 48-byte block; chunk s
// holds offsets 16s to 16s + 15, and a control for chunk s zeroes what lies in other chunks.
struct ShuffleTables {
    std::uint8_t pairs[2][3][32];  // [h][s]: bytes 2i, 2i + 1: blue, green of pixel 8h + i
    std::uint8_t reds[2][3][32];   // [h][s]: byte 2i: red of pixel 8h + i; byte 2i + 1: 0
    std::uint8_t blues[3][32];     // [s]: byte p: blue of pixel p
    std::uint8_t spread[3][32];    // [c]: byte j of chunk c: byte of pixel (16c + j) / 3

    static constexpr std::uint8_t From(int chunk, int offset) {
        return offset / 16 == chunk ? static_cast<std::uint8_t>(offset % 16) : kZero;
    }

    constexpr ShuffleTables() : pairs{}, reds{}, blues{}, spread{} {
        for (int lane = 0; lane < 32; lane += 16) {
            for (int s = 0; s < 3; ++s) {
                for (int h = 0; h < 2; ++h) {
                    for (int i = 0; i < 8; ++i) {
                        const int pixel = 3 * (8 * h + i);
                        pairs[h][s][lane + 2 * i] = From(s, pixel);
                        pairs[h][s][lane + 2 * i + 1] = From(s, pixel + 1);
                        reds[h][s][lane + 2 * i] = From(s, pixel + 2);
                        reds[h][s][lane + 2 * i + 1] = kZero;
                    }
                }
                for (int p = 0; p < 16; ++p) {
                    blues[s][lane + p] = From(s, 3 * p);
                }
                for (int j = 0; j < 16; ++j) {
                    spread[s][lane + j] = static_cast<std::uint8_t>((16 * s + j) / 3);
                }
            }
        }
    }
};

constexpr ShuffleTables kTables{};

// The helpers are forced inline and name each chunk rather than loop over an array of them:
// at -O2 GCC neither inlines nor unrolls them, and stores each loaded chunk to the stack and
// reads it back, which costs the kernel two thirds of its speed.
[[gnu::always_inline]] inline __m256i Control(const std::uint8_t* table) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(table));
}

[[gnu::always_inline]] inline __m128i Load128(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

[[gnu::always_inline]] inline void Store128(std::uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// Chunk s of the two blocks at p (bytes 0..47) and p + 48 (bytes 48..95).
[[gnu::always_inline]] inline __m256i LoadChunk(const std::uint8_t* p, int s) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(Load128(p + 16 * s)), Load128(p + 48 + 16 * s), 1);
}

struct Chunks {
    __m256i c0;
    __m256i c1;
    __m256i c2;
};

[[gnu::always_inline]] inline Chunks LoadChunks(const std::uint8_t* p) {
    return {LoadChunk(p, 0), LoadChunk(p, 1), LoadChunk(p, 2)};
}

template <int S>
[[gnu::always_inline]] inline __m256i Chunk(const Chunks& b) {
    if constexpr (S == 0) {
        return b.c0;
    } else if constexpr (S == 1) {
        return b.c1;
    } else {
        return b.c2;
    }
}

template <int S>
[[gnu::always_inline]] inline __m256i Shuffle(const Chunks& b, const std::uint8_t (&table)[3][32]) {
    return _mm256_shuffle_epi8(Chunk<S>(b), Control(table[S]));
}

// Gray values of pixels 8h .. 8h + 7 of each block, one 16-bit lane each; pixel 8h + i lies in
// bytes 24h to 24h + 23, so in chunks h and h + 1. (sum * 21846) >> 16 is sum / 3 up to 765.
template <int H>
[[gnu::always_inline]] inline __m256i GrayHalf(const Chunks& b) {
    const __m256i pairs = _mm256_or_si256(Shuffle<H>(b, kTables.pairs[H]), Shuffle<H + 1>(b, kTables.pairs[H]));
    const __m256i reds = _mm256_or_si256(Shuffle<H>(b, kTables.reds[H]), Shuffle<H + 1>(b, kTables.reds[H]));
    const __m256i sum = _mm256_add_epi16(_mm256_maddubs_epi16(pairs, _mm256_set1_epi8(1)), reds);
    return _mm256_mulhi_epu16(sum, _mm256_set1_epi16(21846));
}

// Gray values of the 16 pixels of each block, one byte each in pixel order.
[[gnu::always_inline]] inline __m256i Gray(const Chunks& b) {
    return _mm256_packus_epi16(GrayHalf<0>(b), GrayHalf<1>(b));
}

// Blue bytes of the 16 pixels of each block, in pixel order.
[[gnu::always_inline]] inline __m256i Blues(const Chunks& b) {
    return _mm256_or_si256(_mm256_or_si256(Shuffle<0>(b, kTables.blues), Shuffle<1>(b, kTables.blues)),
                           Shuffle<2>(b, kTables.blues));
}

// Writes byte p of each lane of `value` to all three bytes of pixel p of that lane's block.
[[gnu::always_inline]] inline void StoreSpreadChunk(std::uint8_t* p, __m256i value, int c) {
    const __m256i out = _mm256_shuffle_epi8(value, Control(kTables.spread[c]));
    Store128(p + 16 * c, _mm256_castsi256_si128(out));
    Store128(p + 48 + 16 * c, _mm256_extracti128_si256(out, 1));
}

[[gnu::always_inline]] inline void StoreSpread(std::uint8_t* p, __m256i value) {
    StoreSpreadChunk(p, value, 0);
    StoreSpreadChunk(p, value, 1);
    StoreSpreadChunk(p, value, 2);
}

}  // namespace

void GrayRowAvx2(std::uint8_t* row, std::size_t pixels) {
    std::size_t x = 0;
    for (; x + kPixels <= pixels; x += kPixels) {
        std::uint8_t* p = row + 3 * x;
        StoreSpread(p, Gray(LoadChunks(p)));
    }
    GrayRowScalar(row + 3 * x, pixels - x);
}

namespace {

// The sum of the 32 bytes.
[[gnu::always_inline]] inline std::size_t SumBytes(__m256i counts) {
    const __m256i sums = _mm256_sad_epu8(counts, _mm256_setzero_si256());
    const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    return static_cast<std::size_t>(_mm_cvtsi128_si64(half)) + static_cast<std::size_t>(_mm_extract_epi64(half, 1));
}

// The white pixels are counted in byte lanes: each comparison result, -1 where white, is
// subtracted from them, and the lanes are summed when they could overflow and at the end. A
// mask and a popcount a block would cost a tenth of the kernel's time.
template <bool kCount>
std::size_t MaskRow(const std::uint8_t* background, std::uint8_t* frame, std::size_t pixels, std::uint8_t threshold) {
    // Unsigned d > t as a signed comparison of both with the top bit flipped.
    const __m256i flip = _mm256_set1_epi8(static_cast<char>(0x80));
    const __m256i limit = _mm256_xor_si256(_mm256_set1_epi8(static_cast<char>(threshold)), flip);
    std::size_t x = 0;
    std::size_t white = 0;
    __m256i counts = _mm256_setzero_si256();
    int pending = 0;
    for (; x + kPixels <= pixels; x += kPixels) {
        std::uint8_t* p = frame + 3 * x;
        const __m256i gray = Gray(LoadChunks(p));
        const __m256i reference = Blues(LoadChunks(background + 3 * x));
        const __m256i difference =
            _mm256_or_si256(_mm256_subs_epu8(gray, reference), _mm256_subs_epu8(reference, gray));
        const __m256i above = _mm256_cmpgt_epi8(_mm256_xor_si256(difference, flip), limit);
        StoreSpread(p, above);
        if constexpr (kCount) {
            counts = _mm256_sub_epi8(counts, above);
            if (++pending == 255) {
                white += SumBytes(counts);
                counts = _mm256_setzero_si256();
                pending = 0;
            }
        }
    }
    const std::size_t tail = MaskRowScalar(background + 3 * x, frame + 3 * x, pixels - x, threshold);
    return kCount ? white + SumBytes(counts) + tail : 0;
}

}  // namespace

std::size_t MaskRowAvx2(const std::uint8_t* background, std::uint8_t* frame, std::size_t pixels,
                        std::uint8_t threshold) {
    return MaskRow<true>(background, frame, pixels, threshold);
}

std::size_t MaskRowAvx2Uncounted(const std::uint8_t* background, std::uint8_t* frame, std::size_t pixels,
                                 std::uint8_t threshold) {
    return MaskRow<false>(background, frame, pixels, threshold);
}

}  // namespace changecam::kernels
