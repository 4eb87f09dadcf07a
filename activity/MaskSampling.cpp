#include "activity/MaskSampling.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "activity/MaskSamplingRows.h"

namespace activity {
namespace {

constexpr std::uint32_t kOpaque = 0xff000000u;
constexpr std::size_t kWord = 8;
constexpr std::size_t kGroup = 4 * kWord;

std::uint32_t Gray(std::uint8_t byte) { return kOpaque | 0x010101u * byte; }

std::uint64_t Word(const std::uint8_t* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Where the preview's columns take their pixels from, both ways round.
struct Columns {
    std::vector<std::uint32_t> from_byte;  // per output column, the byte of its source pixel
    std::vector<int> first_column;         // per source pixel (and one past the last), the first column at or after it
};

Columns MapColumns(int source_width, int width) {
    Columns map{std::vector<std::uint32_t>(static_cast<std::size_t>(width)),
                std::vector<int>(static_cast<std::size_t>(source_width) + 1, width)};
    for (int x = width - 1; x >= 0; --x) {
        const int from = x * source_width / width;
        map.from_byte[static_cast<std::size_t>(x)] = static_cast<std::uint32_t>(3 * from);
        map.first_column[static_cast<std::size_t>(from)] = x;
    }
    // A pixel no column samples starts where the next sampled one does.
    for (int p = source_width - 1; p >= 0; --p) {
        auto& first = map.first_column[static_cast<std::size_t>(p)];
        first = std::min(first, map.first_column[static_cast<std::size_t>(p) + 1]);
    }
    return map;
}

// The columns whose pixels lie in bytes [from, to) of the row: the only ones that can be white.
void SampleBytes(const std::uint8_t* row, std::size_t from, std::size_t to, const Columns& map, int source_width,
                 std::uint32_t* out) {
    const auto first = static_cast<std::size_t>(from / 3);
    const auto last = std::min(static_cast<std::size_t>(source_width), (to + 2) / 3);
    for (int x = map.first_column[first]; x < map.first_column[last]; ++x) {
        out[x] = Gray(row[map.from_byte[static_cast<std::size_t>(x)]]);
    }
}

void SamplePortable(const platform::TBitmap& mask, std::uint32_t* out, std::size_t stride, int width, int height) {
    const int source_width = mask.Width();
    const Columns map = MapColumns(source_width, width);
    const std::vector<std::uint32_t> black(static_cast<std::size_t>(width), kOpaque);
    const std::size_t row_bytes = mask.ScanLineBytes();
    for (int y = 0; y < height; ++y, out += stride) {
        const std::uint8_t* row = mask.ScanLine(y * mask.Height() / height);
        std::memcpy(out, black.data(), black.size() * sizeof(std::uint32_t));
        // Black everywhere but where a word of the row holds white: four words looked at a
        // step, and one by one only in a step that holds some.
        std::size_t at = 0;
        for (; at + kGroup <= row_bytes; at += kGroup) {
            if ((Word(row + at) | Word(row + at + kWord) | Word(row + at + 2 * kWord) | Word(row + at + 3 * kWord)) == 0) continue;
            for (std::size_t word = at; word < at + kGroup; word += kWord) {
                if (Word(row + word) != 0) SampleBytes(row, word, word + kWord, map, source_width, out);
            }
        }
        if (at < row_bytes) SampleBytes(row, at, row_bytes, map, source_width, out);
    }
}

// Rows of a bitmap lie one step apart, downwards or upwards through its storage.
sampling::ThreeQuarters Picture(const platform::TBitmap& mask, std::uint32_t* out, std::size_t stride, int width,
                                int height) {
    const std::uint8_t* top = mask.ScanLine(0);
    return {top, mask.Height() > 1 ? mask.ScanLine(1) - top : 0, mask.Height(), out, stride,
            static_cast<std::size_t>(width), height};
}

}  // namespace

bool SamplingSetSupported(SamplingSet set) {
    __builtin_cpu_init();
    switch (set) {
    case SamplingSet::Portable:
        return true;
    case SamplingSet::Ssse3:
        return __builtin_cpu_supports("ssse3") != 0;
    case SamplingSet::Avx2:
        return __builtin_cpu_supports("avx2") != 0;
    }
    return false;
}

SamplingSet FastestSamplingSet() {
    for (const SamplingSet set : {SamplingSet::Avx2, SamplingSet::Ssse3}) {
        if (SamplingSetSupported(set)) return set;
    }
    return SamplingSet::Portable;
}

const char* SamplingSetName(SamplingSet set) {
    switch (set) {
    case SamplingSet::Portable:
        return "portable";
    case SamplingSet::Ssse3:
        return "SSSE3";
    case SamplingSet::Avx2:
        return "AVX2";
    }
    return "unknown";
}

void SampleMask(const platform::TBitmap& mask, std::uint32_t* out, std::size_t stride, int width, int height) {
    SampleMask(mask, out, stride, width, height, FastestSamplingSet());
}

void SampleMask(const platform::TBitmap& mask, std::uint32_t* out, std::size_t stride, int width, int height,
                SamplingSet set) {
    if (!SamplingSetSupported(set)) {
        throw std::invalid_argument(std::string("this processor cannot run the ") + SamplingSetName(set) + " sampling");
    }
    if (mask.Empty() || width <= 0 || height <= 0) return;
    if (mask.PixelFormat() != platform::TPixelFormat::pf24bit) {
        platform::TBitmap rgb(mask);
        rgb.SetPixelFormat(platform::TPixelFormat::pf24bit);
        SampleMask(rgb, out, stride, width, height, set);
        return;
    }
    const bool three_quarters = static_cast<long long>(mask.Width()) * 3 == static_cast<long long>(width) * 4;
    if (three_quarters && set == SamplingSet::Avx2) {
        sampling::ThreeQuartersAvx2(Picture(mask, out, stride, width, height));
    } else if (three_quarters && set == SamplingSet::Ssse3) {
        sampling::ThreeQuartersSsse3(Picture(mask, out, stride, width, height));
    } else {
        SamplePortable(mask, out, stride, width, height);
    }
}

}  // namespace activity
