// Thumbnails pick the nearest source pixel, in its own colour, in every column: also the last
// ones of a row, whose pixel is read apart from the others.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>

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

// A mask's sampled bits drawn into a row are the thumbnail of the mask's region, also of a
// mask larger than the region, whose pixels beyond it keep the frame's colours, and of one
// narrower than the region.
TEST(Thumbnail, AMasksBitsAreTheThumbnailOfItsRegion) {
    for (const int width : {320, 640, 100}) {
        const int height = width * 3 / 4;
        platform::TBitmap mask = Distinct(width, height);
        platform::TBitmap region;
        region.SetSize(std::min(width, 320), std::min(height, 240));
        for (int y = 0; y < region.Height(); ++y) {
            std::uint8_t* row = mask.ScanLine(y);
            for (int x = 0; x < region.Width(); ++x) {
                const std::uint8_t value = (x * 7 + y * 13) % 11 < 4 ? 255 : 0;
                std::fill(row + 3 * x, row + 3 * x + 3, value);
                std::fill(region.ScanLine(y) + 3 * x, region.ScanLine(y) + 3 * x + 3, value);
            }
        }
        QImage drawn(2 + kMaskThumbWidth, kMaskThumbHeight, QImage::Format_RGB32);
        drawn.fill(Qt::magenta);
        ThumbnailInto(SampleMaskThumbnail(mask), drawn, 2);
        EXPECT_EQ(drawn.copy(2, 0, kMaskThumbWidth, kMaskThumbHeight), Thumbnail(region, kMaskThumbWidth, kMaskThumbHeight))
            << width << " wide";
        EXPECT_EQ(drawn.pixel(1, 0), qRgb(255, 0, 255)) << "written left of its place";
    }
}

}  // namespace
}  // namespace activity
