// The preview's sampling of a mask: each word the nearest source pixel, 0xffBBBBBB from its
// first byte, with a row's white seen wherever in the row it is, by every instruction set.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "activity/MaskSampling.h"
#include "platform/graphics/BmpWriter.h"

namespace activity {
namespace {

enum class Fill { Black, White, Scattered, Random };

platform::TBitmap MakeMask(int width, int height, Fill fill) {
    platform::TBitmap mask;
    mask.SetSize(width, height);
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = mask.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            for (int b = 0; b < 3; ++b) {
                std::uint8_t& byte = row[3 * x + b];
                switch (fill) {
                case Fill::Black: byte = 0; break;
                case Fill::White: byte = 255; break;
                case Fill::Scattered: byte = (7 * x + 13 * y) % 29 == 0 ? 255 : 0; break;
                case Fill::Random: byte = static_cast<std::uint8_t>(random()); break;
                }
            }
        }
    }
    return mask;
}

// Samples `mask` by `set` into rows with room after them, and checks every word and that
// nothing is written past a row. Answers how many words are not black.
int SampleAndCheck(const platform::TBitmap& mask, SamplingSet set, int width, int height, const std::string& name) {
    const std::size_t stride = static_cast<std::size_t>(width) + 3;
    std::vector<std::uint32_t> out(stride * static_cast<std::size_t>(height), 0x12345678u);
    SampleMask(mask, out.data(), stride, width, height, set);
    int lit = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t from = mask.ScanLine(y * mask.Height() / height)[3 * (x * mask.Width() / width)];
            const std::uint32_t word = out[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)];
            EXPECT_EQ(word, 0xff000000u | 0x010101u * from) << name << " at " << x << "," << y;
            if (word != (0xff000000u | 0x010101u * from)) return -1;
            lit += from != 0;
        }
        EXPECT_EQ(out[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(width)], 0x12345678u)
            << name << ": written past row " << y;
    }
    return lit;
}

// One instruction set a test; one this processor cannot run is reported as skipped.
class MaskSamplingBy : public ::testing::TestWithParam<SamplingSet> {
protected:
    void SetUp() override {
        if (!SamplingSetSupported(GetParam())) {
            GTEST_SKIP() << "the " << SamplingSetName(GetParam()) << " sampling is not checked: this processor cannot run it";
        }
    }
};

INSTANTIATE_TEST_SUITE_P(EverySet, MaskSamplingBy,
                         ::testing::Values(SamplingSet::Portable, SamplingSet::Ssse3, SamplingSet::Avx2),
                         [](const ::testing::TestParamInfo<SamplingSet>& instance) {
                             return std::string(SamplingSetName(instance.param));
                         });

struct Case {
    const char* name;
    int width, height;  // the mask's
    Fill fill;
    int white_x, white_y;  // one white pixel, or -1
    int out_width, out_height;
};

TEST_P(MaskSamplingBy, EveryWordIsItsNearestMaskPixel) {
    const Case cases[] = {
        {"all black", 320, 240, Fill::Black, -1, -1, 240, 180},
        {"all white", 320, 240, Fill::White, -1, -1, 240, 180},
        {"scattered white pixels", 320, 240, Fill::Scattered, -1, -1, 240, 180},
        {"scattered white pixels, made larger", 100, 60, Fill::Scattered, -1, -1, 240, 180},
        {"one white pixel at the end of a row that is sampled", 320, 240, Fill::Black, 318, 100, 240, 180},
        {"one white pixel in a column that is not sampled", 320, 240, Fill::Black, 319, 100, 240, 180},
        {"one white pixel past the row's last whole word", 5, 1, Fill::Black, 4, 0, 5, 1},
        {"bytes of any value, each pixel's own", 320, 240, Fill::Random, -1, -1, 240, 180},
        {"a frame larger than the mask's region, its colours beside it", 640, 480, Fill::Random, -1, -1, 240, 180},
        {"a region smaller than the preview, three quarters as wide", 160, 120, Fill::Scattered, -1, -1, 120, 90},
    };
    for (const Case& c : cases) {
        platform::TBitmap mask = MakeMask(c.width, c.height, c.fill);
        if (c.white_x >= 0) std::fill_n(mask.ScanLine(c.white_y) + 3 * c.white_x, 3, 255);
        if (c.width == 640) {
            // The mask in the top-left 320 x 240, as the detection leaves a larger frame.
            for (int y = 0; y < 240; ++y) {
                for (int x = 0; x < 320; ++x) std::fill_n(mask.ScanLine(y) + 3 * x, 3, (x + y) % 3 == 0 ? 255 : 0);
            }
        }
        const int lit = SampleAndCheck(mask, GetParam(), c.out_width, c.out_height, c.name);
        ASSERT_GE(lit, 0) << c.name;
        // The white pixel shows unless its column is one the sampling skips.
        EXPECT_EQ(lit > 0, c.fill != Fill::Black || (c.white_x >= 0 && c.white_x != 319)) << c.name;
    }
}

// Masks made three quarters as wide go four source pixels to three columns: every width of
// the preview from none to several runs of shuffles, with each number of columns left over,
// every byte a different value. Rows top-down as the detection makes them and bottom-up as a
// snapshot file loads them, so that the first and the last row end their bitmap's storage.
TEST_P(MaskSamplingBy, EveryWidthThreeQuartersAsWide) {
    for (int width = 3; width <= 102; width += 3) {
        const platform::TBitmap mask = MakeMask(4 * width / 3, 4, Fill::Random);
        const std::vector<std::uint8_t> file = platform::EncodeBmp24(mask);
        platform::TBitmap loaded;
        loaded.LoadFromMemory(file.data(), file.size());
        const std::string name = "width " + std::to_string(width);
        ASSERT_GE(SampleAndCheck(mask, GetParam(), width, 4, name), 0);
        ASSERT_GE(SampleAndCheck(loaded, GetParam(), width, 4, name + ", rows bottom-up"), 0);
    }
}

}  // namespace
}  // namespace activity
