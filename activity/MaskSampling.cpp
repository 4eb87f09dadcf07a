#include "activity/MaskSampling.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace activity {
namespace {

constexpr std::uint32_t kOpaque = 0xff000000u;
constexpr std::size_t kWord = 8;
constexpr std::size_t kGroup = 4 * kWord;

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
        out[x] = kOpaque | 0x010101u * row[map.from_byte[static_cast<std::size_t>(x)]];
    }
}

}  // namespace

void SampleMask(const platform::TBitmap& mask, std::uint32_t* out, std::size_t stride, int width, int height) {
    if (mask.Empty() || width <= 0 || height <= 0) return;
    if (mask.PixelFormat() != platform::TPixelFormat::pf24bit) {
        platform::TBitmap rgb(mask);
        rgb.SetPixelFormat(platform::TPixelFormat::pf24bit);
        SampleMask(rgb, out, stride, width, height);
        return;
    }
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

}  // namespace activity
