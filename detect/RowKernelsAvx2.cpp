// AVX2 kernels; this file alone is compiled with -mavx2 and runs only where the processor
// reports AVX2.
#include <immintrin.h>

#include "detect/RowKernelsIsa.h"
#include "detect/RowKernelsSimd.h"

namespace changecam::kernels {

namespace {

struct Avx2 {
    using Vec = __m256i;
    static constexpr std::size_t kBytes = 32;

    struct Sel {
        Vec a, b, c;
    };

    static Vec Load(const std::uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void Store(std::uint8_t* p, Vec v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static Sel MakeSel(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c) {
        return {Load(a), Load(b), Load(c)};
    }
    static Vec Merge3(Vec a, Vec b, Vec c, const Sel& s) {
        return _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(a, s.a), _mm256_and_si256(b, s.b)),
                               _mm256_and_si256(c, s.c));
    }
    // Byte rotations of the whole 256 bits; alignr works within 128-bit halves, so it is fed
    // the vector with its halves swapped.
    template <int N>
    static Vec RotDown(Vec v) {
        return _mm256_alignr_epi8(_mm256_permute2x128_si256(v, v, 0x01), v, N);
    }
    template <int N>
    static Vec RotUp(Vec v) {
        return _mm256_alignr_epi8(v, _mm256_permute2x128_si256(v, v, 0x01), 16 - N);
    }
    static Vec Splat8(std::uint8_t v) { return _mm256_set1_epi8(static_cast<char>(v)); }
    static Vec Splat16(std::uint16_t v) { return _mm256_set1_epi16(static_cast<short>(v)); }
    static Vec And(Vec a, Vec b) { return _mm256_and_si256(a, b); }
    static Vec Or(Vec a, Vec b) { return _mm256_or_si256(a, b); }
    static Vec Add16(Vec a, Vec b) { return _mm256_add_epi16(a, b); }
    static Vec MulHi16(Vec a, Vec b) { return _mm256_mulhi_epu16(a, b); }
    static Vec Shr16By8(Vec a) { return _mm256_srli_epi16(a, 8); }
    static Vec Shl16By8(Vec a) { return _mm256_slli_epi16(a, 8); }
    static Vec AbsDiff(Vec a, Vec b) { return _mm256_or_si256(_mm256_subs_epu8(a, b), _mm256_subs_epu8(b, a)); }
    static Vec Greater(Vec d, Vec limit) {
        const Vec not_above = _mm256_cmpeq_epi8(_mm256_subs_epu8(d, limit), _mm256_setzero_si256());
        return _mm256_xor_si256(not_above, _mm256_set1_epi8(-1));
    }
};

}  // namespace

void GrayRowAvx2(std::uint8_t* row, std::size_t pixels) { simd::GrayRow<Avx2>(row, pixels); }

void MaskRowAvx2(const std::uint8_t* background, std::uint8_t* frame, std::size_t pixels,
                 std::uint8_t threshold) {
    simd::MaskRow<Avx2>(background, frame, pixels, threshold);
}

}  // namespace changecam::kernels
