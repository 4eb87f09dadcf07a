/*
 * Checks the in-place conversion of a bitmap's frame region to gray, both the arithmetic and the
 * extent. The arithmetic is tested on uniform bitmaps with several kernel sets. The extent is
 * tested on random pictures: a copy is converted and ExpectGrayWithin compares it with the
 * untouched picture. A picture may be narrower than the region, but one that runs out of rows
 * makes the conversion throw, with the rows above already gray.
 */
#include <gtest/gtest.h>

#include <utility>

#include "detect/ConvertToGray.h"
#include "detect/FrameGeometry.h"
#include "platform/core/Exceptions.h"
#include "tests/detect/Pictures.h"

namespace changecam {
namespace {

using platform::TBitmap;
using testing::Bytes;
using testing::PixelBytes;

// The bytes are added as int, so a sum up to 765 does not wrap; 10 + 20 + 31 = 61 gives 20.
std::uint8_t GrayOf(Bytes b) { return static_cast<std::uint8_t>((b.b0 + b.b1 + b.b2) / 3); }

// Gray inside the top-left width x height pixels, the original everywhere else.
void ExpectGrayWithin(const TBitmap& before, const TBitmap& after, int width, int height) {
    // A size mismatch ends the helper here, before the loops could read rows or pixels that the
    // converted bitmap lacks.
    ASSERT_EQ(after.Width(), before.Width());
    ASSERT_EQ(after.Height(), before.Height());
    for (int y = 0; y < before.Height(); ++y) {
        for (int x = 0; x < before.Width(); ++x) {
            const Bytes was = PixelBytes(before, x, y);
            const std::uint8_t g = GrayOf(was);
            const Bytes expected = x < width && y < height ? Bytes{g, g, g} : was;
            if (PixelBytes(after, x, y) != expected) {
                FAIL() << "pixel (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(ConvertToGray, GrayValueIsTheTruncatedMeanOfTheThreeBytes) {
    // The sum 2 of {0, 0, 2} tells truncation (0) from rounding (1), and three times 255 shows
    // that the sum is not cut to a byte.
    const struct {
        Bytes in;
        std::uint8_t gray;
    } cases[] = {
        {{10, 20, 31}, 20}, {{255, 255, 255}, 255}, {{0, 0, 2}, 0}, {{2, 2, 3}, 2}, {{100, 0, 0}, 33},
    };
    for (const KernelSet set : {KernelSet::Scalar, KernelSet::Sse2, FastestKernelSet()}) {
        for (const auto& c : cases) {
            TBitmap bitmap;
            bitmap.SetSize(FrameWidth, FrameHeight);
            for (int y = 0; y < FrameHeight; ++y) {
                for (int x = 0; x < FrameWidth; ++x) {
                    testing::SetPixelBytes(bitmap, x, y, c.in);
                }
            }
            ConvertToGray(bitmap, set);
            const Bytes expected{c.gray, c.gray, c.gray};
            // The last column is included because a row's end is where a kernel working in blocks
            // may have to treat leftover pixels differently.
            for (const auto& [x, y] : {std::pair{0, 0}, std::pair{FrameWidth - 1, 0}, std::pair{157, 120},
                                       std::pair{FrameWidth - 1, FrameHeight - 1}}) {
                EXPECT_EQ(PixelBytes(bitmap, x, y), expected)
                    << KernelSetName(set) << " (" << int{c.in.b0} << ", " << int{c.in.b1} << ", " << int{c.in.b2}
                    << ") at (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(ConvertToGray, LargerPictureTurnsGrayOnlyInTheTopLeftRegion) {
    const TBitmap before = testing::RandomPicture(640, 480, 7);
    TBitmap after = testing::Copy(before);
    ConvertToGray(after);
    ExpectGrayWithin(before, after, FrameWidth, FrameHeight);
}

TEST(ConvertToGray, NarrowPictureTurnsGrayOnlyInThePixelsItHas) {
    for (const int width : {1, 100, FrameWidth - 1}) {
        const TBitmap before = testing::RandomPicture(width, FrameHeight, 8);
        TBitmap after = testing::Copy(before);
        ConvertToGray(after);
        ExpectGrayWithin(before, after, width, FrameHeight);
    }
}

TEST(ConvertToGray, ShortPictureFailsAtItsFirstMissingRowWithTheRowsAboveGray) {
    // Rows 0 to 99 turn gray before row 100 is found missing.
    const TBitmap before = testing::RandomPicture(FrameWidth, 100, 9);
    TBitmap after = testing::Copy(before);
    try {
        ConvertToGray(after);
        FAIL() << "no error";
    } catch (const platform::EInvalidGraphicOperation& e) {
        EXPECT_STREQ(e.what(), platform::kScanLineOutOfRange);
    }
    ExpectGrayWithin(before, after, FrameWidth, 100);

    // A bitmap that was never given a size already fails at row 0.
    TBitmap empty;
    EXPECT_THROW(ConvertToGray(empty), platform::EInvalidGraphicOperation);
}

}  // namespace
}  // namespace changecam
