// The preview's sampling of a mask: each word the nearest source pixel, black or white, with a
// row's white seen wherever in the row it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "activity/MaskSampling.h"

namespace activity {
namespace {

struct Case {
    const char* name;
    int width, height;        // the mask's
    bool all_white;
    bool scattered;           // white pixels spread over rows and columns
    int white_x, white_y;     // one white pixel, or -1
    int out_width, out_height;
};

TEST(MaskSampling, EveryWordIsItsNearestMaskPixel) {
    const Case cases[] = {
        {"all black", 320, 240, false, false, -1, -1, 240, 180},
        {"all white", 320, 240, true, false, -1, -1, 240, 180},
        {"scattered white pixels", 320, 240, false, true, -1, -1, 240, 180},
        {"scattered white pixels, made larger", 100, 60, false, true, -1, -1, 240, 180},
        {"one white pixel at the end of a row that is sampled", 320, 240, false, false, 318, 100, 240, 180},
        {"one white pixel in a column that is not sampled", 320, 240, false, false, 319, 100, 240, 180},
        {"one white pixel past the row's last whole word", 5, 1, false, false, 4, 0, 5, 1},
    };
    for (const Case& c : cases) {
        platform::TBitmap mask;
        mask.SetSize(c.width, c.height);
        for (int y = 0; y < c.height; ++y) {
            std::uint8_t* row = mask.ScanLine(y);
            std::fill(row, row + mask.ScanLineBytes(), c.all_white ? 255 : 0);
        }
        for (int y = 0; c.scattered && y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                if ((7 * x + 13 * y) % 29 == 0) std::fill_n(mask.ScanLine(y) + 3 * x, 3, 255);
            }
        }
        if (c.white_x >= 0) std::fill_n(mask.ScanLine(c.white_y) + 3 * c.white_x, 3, 255);
        const std::size_t stride = static_cast<std::size_t>(c.out_width) + 3;  // rows with room after them
        std::vector<std::uint32_t> out(stride * static_cast<std::size_t>(c.out_height), 0x12345678u);
        SampleMask(mask, out.data(), stride, c.out_width, c.out_height);
        int white = 0;
        for (int y = 0; y < c.out_height; ++y) {
            for (int x = 0; x < c.out_width; ++x) {
                const int from = mask.ScanLine(y * c.height / c.out_height)[3 * (x * c.width / c.out_width)];
                const std::uint32_t word = out[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)];
                ASSERT_EQ(word, from ? 0xffffffffu : 0xff000000u) << c.name << " at " << x << "," << y;
                white += from != 0;
            }
            EXPECT_EQ(out[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(c.out_width)], 0x12345678u)
                << c.name << ": written past row " << y;
        }
        // The white pixel shows unless its column is one the sampling skips.
        EXPECT_EQ(white > 0, c.all_white || c.scattered || (c.white_x >= 0 && c.white_x != 319)) << c.name;
    }
}

}  // namespace
}  // namespace activity
