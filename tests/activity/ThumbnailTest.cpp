// Thumbnails pick the nearest source pixel, in its own colour, in every column: also the last
// ones of a row, whose pixel is read apart from the others.
#include <gtest/gtest.h>

#include <QImage>

#include "activity/Thumbnail.h"

namespace activity {
namespace {

// Each pixel's own blue, green and red, so that a wrong column, row or byte order shows.
platform::TBitmap Distinct(int width, int height) {
    platform::TBitmap bitmap;
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<std::uint8_t>(10 + x);       // blue
            row[3 * x + 1] = static_cast<std::uint8_t>(100 + y);  // green
            row[3 * x + 2] = static_cast<std::uint8_t>(200 + x + y);  // red
        }
    }
    return bitmap;
}

TEST(Thumbnail, EveryPixelIsItsNearestSourcePixel) {
    struct Case {
        int source_width, source_height, width, height;
    };
    // Rows of 15 and 21 bytes (no padding after the last pixel), the same size, smaller, larger.
    for (const Case c : {Case{5, 3, 5, 3}, Case{7, 4, 3, 2}, Case{5, 3, 11, 7}, Case{320, 240, 64, 48}}) {
        const platform::TBitmap source = Distinct(c.source_width, c.source_height);
        const QImage thumbnail = Thumbnail(source, c.width, c.height);
        ASSERT_EQ(thumbnail.size(), QSize(c.width, c.height));
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const int sx = x * c.source_width / c.width;
                const int sy = y * c.source_height / c.height;
                EXPECT_EQ(thumbnail.pixel(x, y), qRgb((200 + sx + sy) & 0xff, (100 + sy) & 0xff, (10 + sx) & 0xff))
                    << c.source_width << "x" << c.source_height << " to " << c.width << "x" << c.height << " at " << x
                    << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace activity
