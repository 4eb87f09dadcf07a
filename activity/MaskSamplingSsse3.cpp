// SSSE3 sampling of the preview; this file alone is compiled with -mssse3 and runs only where
// the processor reports SSSE3. One quad of columns a step: its 16 source bytes, a byte shuffle
// that spreads each column's first byte over blue, green and red and zeroes the fourth, and
// the opaque alpha ORed in.

#include <tmmintrin.h>

#include "activity/MaskSamplingRows.h"

namespace activity::sampling {
namespace {

constexpr char kZero = static_cast<char>(0x80);

// Quad q with r = q % 3 takes source pixels (r + 4i) / 3 from its first one, i = 0..3.
[[gnu::always_inline]] inline __m128i Spread(int r) {
    const auto b = [r](int i) { return static_cast<char>(3 * ((r + 4 * i) / 3)); };
    return _mm_setr_epi8(b(0), b(0), b(0), kZero, b(1), b(1), b(1), kZero, b(2), b(2), b(2), kZero, b(3), b(3), b(3),
                         kZero);
}

// Quad q with its source bytes from `from`, 16q - q % 3 into the row.
[[gnu::always_inline]] inline void Quad(const std::uint8_t* from, std::uint32_t* out, std::size_t q, __m128i spread,
                                        __m128i opaque) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * q), _mm_or_si128(_mm_shuffle_epi8(bytes, spread), opaque));
}

}  // namespace

void ThreeQuartersSsse3(const ThreeQuarters& picture) {
    const __m128i spread[3] = {Spread(0), Spread(1), Spread(2)};
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const std::size_t quads = picture.width / 4;
    std::uint32_t* out = picture.out;
    for (int y = 0; y < picture.height; ++y, out += picture.stride) {
        const std::uint8_t* row =
            picture.top + std::ptrdiff_t{y} * picture.source_height / picture.height * picture.row_step;
        std::size_t q = 0;
        for (; q + 3 <= quads; q += 3) {
            Quad(row + 16 * q, out, q, spread[0], opaque);
            Quad(row + 16 * q + 15, out, q + 1, spread[1], opaque);
            Quad(row + 16 * q + 30, out, q + 2, spread[2], opaque);
        }
        for (; q < quads; ++q) Quad(row + 16 * q - q % 3, out, q, spread[q % 3], opaque);
        for (std::size_t x = 4 * quads; x < picture.width; ++x) out[x] = 0xff000000u | 0x010101u * row[3 * (4 * x / 3)];
    }
}

}  // namespace activity::sampling
