/*
 * Picks the row kernels to run from what the processor reports. KernelsFor asks KernelSetSupported
 * before it hands out a set's pair of gray and mask functions, so the answer of FastestKernelSet
 * can go straight to it.
 */
#include <stdexcept>
#include <string>

#include "detect/RowKernels.h"
#include "detect/RowKernelsIsa.h"

namespace changecam {

bool KernelSetSupported(KernelSet set) {
    // Fills the data __builtin_cpu_supports reads, which is needed if this runs before static
    // constructors have.
    __builtin_cpu_init();
    switch (set) {
    case KernelSet::Scalar:
    case KernelSet::Sse2:
        return true;
    case KernelSet::Avx2:
        return __builtin_cpu_supports("avx2") != 0;
    case KernelSet::Avx512:
        // With F and BW but no VBMI this is false, and FastestKernelSet goes on to AVX2.
        return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0 &&
               __builtin_cpu_supports("avx512vbmi") != 0;
    }
    // A value outside the enumerators ends here, so KernelsFor throws with the name "unknown".
    return false;
}

KernelSet FastestKernelSet() {
    for (const KernelSet set : {KernelSet::Avx512, KernelSet::Avx2}) {
        if (KernelSetSupported(set)) {
            return set;
        }
    }
    return KernelSet::Sse2;
}

RowKernels KernelsFor(KernelSet set) {
    if (!KernelSetSupported(set)) {
        throw std::invalid_argument(std::string("this processor cannot run the ") + KernelSetName(set) +
                                    " kernels");
    }
    switch (set) {
    case KernelSet::Scalar:
        return {kernels::GrayRowScalar, kernels::MaskRowScalar};
    case KernelSet::Sse2:
        return {kernels::GrayRowSse2, kernels::MaskRowSse2};
    case KernelSet::Avx2:
        return {kernels::GrayRowAvx2, kernels::MaskRowAvx2};
    case KernelSet::Avx512:
        return {kernels::GrayRowAvx512, kernels::MaskRowAvx512};
    }
    throw std::invalid_argument("unknown kernel set");
}

const char* KernelSetName(KernelSet set) {
    switch (set) {
    case KernelSet::Scalar:
        return "scalar";
    case KernelSet::Sse2:
        return "SSE2";
    case KernelSet::Avx2:
        return "AVX2";
    case KernelSet::Avx512:
        return "AVX-512";
    }
    return "unknown";
}

}  // namespace changecam
