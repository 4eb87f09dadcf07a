// Baseline vector kernels: SSE2 is part of every x86-64 processor.
#include <emmintrin.h>

#include "detect/RowKernelsIsa.h"
#include "detect/RowKernelsSimd.h"

namespace changecam::kernels {

namespace {

struct Sse2 {
    using Vec = __m128i;
    static constexpr std::size_t kBytes = 16;

    struct Sel {
        Vec a, b, c;
    };

    static Vec Load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Store(std::uint8_t* p, Vec v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static Sel MakeSel(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c) {
        return {Load(a), Load(b), Load(c)};
    }
    static Vec Merge3(Vec a, Vec b, Vec c, const Sel& s) {
        return _mm_or_si128(_mm_or_si128(_mm_and_si128(a, s.a), _mm_and_si128(b, s.b)), _mm_and_si128(c, s.c));
    }
    template <int N>
    static Vec RotDown(Vec v) {
        return _mm_or_si128(_mm_srli_si128(v, N), _mm_slli_si128(v, 16 - N));
    }
    template <int N>
    static Vec RotUp(Vec v) {
        return _mm_or_si128(_mm_slli_si128(v, N), _mm_srli_si128(v, 16 - N));
    }
    static Vec Splat8(std::uint8_t v) { return _mm_set1_epi8(static_cast<char>(v)); }
    static Vec Splat16(std::uint16_t v) { return _mm_set1_epi16(static_cast<short>(v)); }
    static Vec And(Vec a, Vec b) { return _mm_and_si128(a, b); }
    static Vec Or(Vec a, Vec b) { return _mm_or_si128(a, b); }
    static Vec Add16(Vec a, Vec b) { return _mm_add_epi16(a, b); }
    static Vec MulHi16(Vec a, Vec b) { return _mm_mulhi_epu16(a, b); }
    static Vec Shr16By8(Vec a) { return _mm_srli_epi16(a, 8); }
    static Vec Shl16By8(Vec a) { return _mm_slli_epi16(a, 8); }
    static Vec AbsDiff(Vec a, Vec b) { return _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a)); }
    // 0xFF in each byte where d > limit.
    static Vec Greater(Vec d, Vec limit) {
        const Vec not_above = _mm_cmpeq_epi8(_mm_subs_epu8(d, limit), _mm_setzero_si128());
        return _mm_xor_si128(not_above, _mm_set1_epi8(-1));
    }
};

}  // namespace

void GrayRowSse2(std::uint8_t* row, std::size_t pixels) { simd::GrayRow<Sse2>(row, pixels); }

void MaskRowSse2(const std::uint8_t* background, std::uint8_t* frame, std::size_t pixels,
                 std::uint8_t threshold) {
    simd::MaskRow<Sse2>(background, frame, pixels, threshold);
}

}  // namespace changecam::kernels
