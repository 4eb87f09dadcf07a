// AVX-512 kernels; this file alone is compiled for AVX-512 F, BW and VBMI and runs only where
// the processor reports all three. VBMI gives the byte permute that rotates a whole vector.
#include <immintrin.h>

#include "detect/RowKernelsIsa.h"
#include "detect/RowKernelsSimd.h"

namespace changecam::kernels {

namespace {

// index[n][j]: source byte of byte j when a vector is rotated down by n - 2 bytes (n = 0, 1
// rotate up by 2 and 1, n = 3, 4 rotate down by 1 and 2).
struct RotationIndex {
    std::uint8_t index[5][64];

    constexpr RotationIndex() : index{} {
        for (int n = 0; n < 5; ++n) {
            for (int j = 0; j < 64; ++j) {
                index[n][j] = static_cast<std::uint8_t>((j + n - 2 + 64) % 64);
            }
        }
    }
};

constexpr RotationIndex kRotation{};

struct Avx512 {
    using Vec = __m512i;
    static constexpr std::size_t kBytes = 64;

    // Merge3 takes a where `a` is set, b where `b` is set, c elsewhere.
    struct Sel {
        __mmask64 a, b;
    };

    static Vec Load(const std::uint8_t* p) { return _mm512_loadu_si512(p); }
    static void Store(std::uint8_t* p, Vec v) { _mm512_storeu_si512(p, v); }
    static Sel MakeSel(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t*) {
        return {_mm512_movepi8_mask(Load(a)), _mm512_movepi8_mask(Load(b))};
    }
    static Vec Merge3(Vec a, Vec b, Vec c, const Sel& s) {
        return _mm512_mask_blend_epi8(s.b, _mm512_mask_blend_epi8(s.a, c, a), b);
    }
    // The masked permute with every byte selected is the plain one; GCC 12's plain form
    // passes an undefined vector that -Wmaybe-uninitialized reports.
    template <int N>
    static Vec RotDown(Vec v) {
        return _mm512_mask_permutexvar_epi8(v, ~__mmask64{0}, Load(kRotation.index[2 + N]), v);
    }
    template <int N>
    static Vec RotUp(Vec v) {
        return _mm512_mask_permutexvar_epi8(v, ~__mmask64{0}, Load(kRotation.index[2 - N]), v);
    }
    static Vec Splat8(std::uint8_t v) { return _mm512_set1_epi8(static_cast<char>(v)); }
    static Vec Splat16(std::uint16_t v) { return _mm512_set1_epi16(static_cast<short>(v)); }
    static Vec And(Vec a, Vec b) { return _mm512_and_si512(a, b); }
    static Vec Or(Vec a, Vec b) { return _mm512_or_si512(a, b); }
    static Vec Add16(Vec a, Vec b) { return _mm512_add_epi16(a, b); }
    static Vec MulHi16(Vec a, Vec b) { return _mm512_mulhi_epu16(a, b); }
    static Vec Shr16By8(Vec a) { return _mm512_srli_epi16(a, 8); }
    static Vec Shl16By8(Vec a) { return _mm512_slli_epi16(a, 8); }
    static Vec AbsDiff(Vec a, Vec b) { return _mm512_or_si512(_mm512_subs_epu8(a, b), _mm512_subs_epu8(b, a)); }
    static Vec Greater(Vec d, Vec limit) { return _mm512_movm_epi8(_mm512_cmpgt_epu8_mask(d, limit)); }
};

}  // namespace

void GrayRowAvx512(std::uint8_t* row, std::size_t pixels) { simd::GrayRow<Avx512>(row, pixels); }

void MaskRowAvx512(const std::uint8_t* background, std::uint8_t* frame, std::size_t pixels,
                   std::uint8_t threshold) {
    simd::MaskRow<Avx512>(background, frame, pixels, threshold);
}

}  // namespace changecam::kernels
