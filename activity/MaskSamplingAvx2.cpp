// AVX2 sampling of the preview; this file alone is compiled with -mavx2 and runs only where the
// processor reports AVX2. Byte shuffles stay within 128-bit lanes, so a step makes a pair of
// quads of columns, one a lane, from one 32-byte load: quads q and q + 1 start at bytes
// 16q - q % 3 and 16q + 16 - (q + 1) % 3, and a load at 16q minus the larger of the two
// remainders puts each quad's 13 bytes within its lane. The remainders repeat every three
// pairs. The row's first pair would load from the byte before the row, so it loads from the
// row's start and moves the second quad's bytes into the upper lane by a permute of dwords.

#include <immintrin.h>

#include "activity/MaskSamplingRows.h"

namespace activity::sampling {
namespace {

constexpr char kZero = static_cast<char>(0x80);

// The shuffle of a quad with remainder r whose first byte is `shift` bytes into its lane.
struct QuadSpread {
    char b[16];
    constexpr QuadSpread(int r, int shift) : b{} {
        for (int i = 0; i < 4; ++i) {
            const auto from = static_cast<char>(3 * ((r + 4 * i) / 3) + shift);
            b[4 * i] = b[4 * i + 1] = b[4 * i + 2] = from;
            b[4 * i + 3] = kZero;
        }
    }
};

struct Pair {
    int back;  // the larger remainder: how far before 16q the load starts
    QuadSpread low, high;
    constexpr explicit Pair(int r)
        : back(r > (r + 1) % 3 ? r : (r + 1) % 3), low(r, back - r), high((r + 1) % 3, back - (r + 1) % 3) {}
};

// Pairs k = 0, 1, 2 of a run of three: quads 2k and 2k + 1 of six.
constexpr Pair kPairs[3] = {Pair(0), Pair(2), Pair(1)};
// A quad alone, by its remainder.
constexpr QuadSpread kQuads[3] = {QuadSpread(0, 0), QuadSpread(1, 0), QuadSpread(2, 0)};
// The row's first pair, loaded from byte 0: quad 1's bytes 12 to 27 moved into the upper lane,
// where its first one, byte 15, is 3 bytes in.
constexpr QuadSpread kFirstHigh(1, 3);

[[gnu::always_inline]] inline __m256i Control(const QuadSpread& low, const QuadSpread& high) {
    return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(high.b), reinterpret_cast<const __m128i*>(low.b));
}

[[gnu::always_inline]] inline void Store(std::uint32_t* out, __m256i bytes, __m256i spread, __m256i opaque) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_or_si256(_mm256_shuffle_epi8(bytes, spread), opaque));
}

[[gnu::always_inline]] inline __m256i Load(const std::uint8_t* from) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
}

}  // namespace

void ThreeQuartersAvx2(const ThreeQuarters& picture) {
    const std::size_t quads = picture.width / 4;
    const __m256i spread[3] = {Control(kPairs[0].low, kPairs[0].high), Control(kPairs[1].low, kPairs[1].high),
                               Control(kPairs[2].low, kPairs[2].high)};
    const __m256i first = Control(kQuads[0], kFirstHigh);
    const __m256i first_dwords = _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6);
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    std::uint32_t* out = picture.out;
    for (int y = 0; y < picture.height; ++y, out += picture.stride) {
        const std::uint8_t* row =
            picture.top + std::ptrdiff_t{y} * picture.source_height / picture.height * picture.row_step;
        std::size_t q = 0;
        if (quads >= 6) {
            Store(out, _mm256_permutevar8x32_epi32(Load(row), first_dwords), first, opaque);
            Store(out + 8, Load(row + 32 - kPairs[1].back), spread[1], opaque);
            Store(out + 16, Load(row + 64 - kPairs[2].back), spread[2], opaque);
            q = 6;
        }
        for (; q + 6 <= quads; q += 6) {
            Store(out + 4 * q, Load(row + 16 * q - kPairs[0].back), spread[0], opaque);
            Store(out + 4 * q + 8, Load(row + 16 * q + 32 - kPairs[1].back), spread[1], opaque);
            Store(out + 4 * q + 16, Load(row + 16 * q + 64 - kPairs[2].back), spread[2], opaque);
        }
        for (int k = 0; q + 2 <= quads; q += 2, ++k) {
            if (q == 0) {
                Store(out, _mm256_permutevar8x32_epi32(Load(row), first_dwords), first, opaque);
            } else {
                Store(out + 4 * q, Load(row + 16 * q - kPairs[k].back), spread[k], opaque);
            }
        }
        if (q < quads) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16 * q - q % 3));
            const __m128i control = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kQuads[q % 3].b));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * q),
                             _mm_or_si128(_mm_shuffle_epi8(bytes, control), _mm256_castsi256_si128(opaque)));
        }
        for (std::size_t x = 4 * quads; x < picture.width; ++x) out[x] = 0xff000000u | 0x010101u * row[3 * (4 * x / 3)];
    }
}

}  // namespace activity::sampling
