/*
 * Checks the step that turns a frame into a black and white mask of its changes against a gray
 * background. The frame is overwritten in place, so the tests keep a copy of it and work out each
 * expected pixel from that copy with a plain reference formula. Crafted pictures pin the threshold
 * and the counting, random ones the extent of the masked region, and the parameterized tests
 * repeat some checks for each kernel set. Bitmaps that are too narrow, too short or of another
 * pixel format show how far the mask reaches and what remains of the frame after an error.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "detect/BuildChangeMask.h"
#include "detect/ConvertToGray.h"
#include "detect/FrameGeometry.h"
#include "platform/core/Exceptions.h"
#include "tests/detect/Pictures.h"

namespace changecam {
namespace {

using platform::TBitmap;
using testing::Bytes;
using testing::PixelBytes;

constexpr Bytes kWhite{255, 255, 255};
constexpr Bytes kBlack{0, 0, 0};

TBitmap Filled(int width, int height, Bytes bytes) {
    TBitmap bitmap;
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            testing::SetPixelBytes(bitmap, x, y, bytes);
        }
    }
    return bitmap;
}

// The mask inside the top-left width x height pixels, the frame's colours everywhere else.
void ExpectMaskWithin(const TBitmap& background, const TBitmap& before, const TBitmap& after, int threshold,
                      int width, int height) {
    // A failed assertion here leaves only this helper, not the calling test. The size check must
    // come first, because the loops below read both bitmaps by the size of the earlier one.
    ASSERT_EQ(after.Width(), before.Width());
    ASSERT_EQ(after.Height(), before.Height());
    for (int y = 0; y < before.Height(); ++y) {
        for (int x = 0; x < before.Width(); ++x) {
            const Bytes was = PixelBytes(before, x, y);
            Bytes expected = was;
            if (x < width && y < height) {
                // The gray is the integer mean of the three bytes, rounded down: 48, 50 and 49
                // give 147 / 3 = 49. It has to come from the untouched copy, since the masked
                // frame no longer holds its colours.
                const int gray = (was.b0 + was.b1 + was.b2) / 3;
                // The background's gray is read from the first of three bytes, at 3x, whatever the
                // bitmap's own pixel format. The comparison is strict, so a difference equal to
                // the threshold stays black.
                expected = threshold < std::abs(background.ScanLine(y)[3 * x] - gray) ? kWhite : kBlack;
            }
            if (PixelBytes(after, x, y) != expected) {
                // Stops at the first wrong pixel, so a broken mask gives one message instead of
                // thousands.
                FAIL() << "pixel (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(BuildChangeMask, WhiteOnlyWhereTheDifferenceExceedsTheThreshold) {
    // The background's green and red bytes are noise: only byte 3x counts.
    const struct {
        const char* name;
        // Goes into the first byte of each background pixel, the one the mask compares with the
        // frame's gray.
        std::uint8_t reference;
        Bytes frame;
        int threshold;
        Bytes mask;
    } cases[] = {
        {"threshold 255 with the largest difference", 0, {255, 255, 255}, 255, kBlack},
        {"threshold 0 with equal gray", 100, {99, 100, 101}, 0, kBlack},
        {"threshold 0 with difference 1", 100, {101, 101, 102}, 0, kWhite},
        {"difference equal to the threshold", 50, {59, 60, 61}, 10, kBlack},
        {"difference one above the threshold", 50, {60, 61, 62}, 10, kWhite},
        {"frame darker by one above the threshold", 60, {48, 50, 49}, 10, kWhite},
        {"blue against gray, just below", 200, {200, 50, 50}, 99, kWhite},
        {"blue against gray, equal", 200, {200, 50, 50}, 100, kBlack},
        {"threshold above the range is taken as 255", 0, {255, 255, 255}, 1000, kBlack},
    };
    for (const auto& c : cases) {
        // For the blue rows the frame's gray is (200 + 50 + 50) / 3 = 100 and the reference 200, a
        // difference of 100: white at threshold 99, black at 100.
        const TBitmap background = Filled(FrameWidth, FrameHeight, {c.reference, 7, 201});
        TBitmap frame = Filled(FrameWidth, FrameHeight, c.frame);
        BuildChangeMask(background, frame, c.threshold);
        for (int y = 0; y < FrameHeight; ++y) {
            for (int x = 0; x < FrameWidth; ++x) {
                if (PixelBytes(frame, x, y) != c.mask) {
                    FAIL() << c.name << ": pixel (" << x << ", " << y << ")";
                }
            }
        }
    }
}

// A kernel set the processor cannot run is reported as skipped rather than passed over.
class BuildChangeMaskWith : public ::testing::TestWithParam<KernelSet> {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so instructions the processor lacks
        // are not executed.
        if (!KernelSetSupported(GetParam())) {
            GTEST_SKIP() << "the " << KernelSetName(GetParam()) << " kernels are not checked: this processor cannot run them";
        }
    }
};

INSTANTIATE_TEST_SUITE_P(EverySet, BuildChangeMaskWith,
                         ::testing::Values(KernelSet::Scalar, KernelSet::Sse2, KernelSet::Avx2, KernelSet::Avx512),
                         [](const ::testing::TestParamInfo<KernelSet>& instance) {
                             std::string name;
                             for (const char* c = KernelSetName(instance.param); *c; ++c) {
                                 // GoogleTest accepts only letters, digits and underscores in
                                 // these names, so other characters are dropped. The cast matters
                                 // because isalnum is undefined for negative char values.
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             }
                             return name;
                         });

TEST_P(BuildChangeMaskWith, LargerFrameIsMaskedOnlyInTheTopLeftRegion) {
    TBitmap background = testing::RandomPicture(FrameWidth, FrameHeight, 11);
    // The mask expects a background that is already gray; without this step byte 3x would hold a
    // colour channel instead of the mean.
    ConvertToGray(background);
    const TBitmap before = testing::RandomPicture(640, 480, 12);
    TBitmap after = testing::Copy(before);
    BuildChangeMask(background, after, 30, GetParam());
    // The frame is 640 x 480 but the region 320 x 240, so a kernel that writes past the end of its
    // part of a row, or below the last row, is caught here.
    ExpectMaskWithin(background, before, after, 30, FrameWidth, FrameHeight);
}

// The share of change: white pixels of crafted masks, out of the pixels the region compared.
TEST_P(BuildChangeMaskWith, CountsTheWhitePixelsOutOfTheComparedOnes) {
    const TBitmap background = Filled(FrameWidth, FrameHeight, {100, 100, 100});
    const struct {
        const char* name;
        int width;
        std::vector<std::pair<int, int>> changed;  // pixels made brighter than the threshold
        // Starts the whole frame at 200 instead of 100, a difference of 100 against a threshold of
        // 10. Pixels listed as changed are then already bright and add nothing to the count.
        bool all;
        std::size_t white;
        // Depends on the frame as well as the region: a frame 100 wide compares 100 * 240 pixels,
        // one 400 wide still 320 * 240.
        std::size_t compared;
    } cases[] = {
        {"none", FrameWidth, {}, false, 0, 320 * 240},
        {"all", FrameWidth, {}, true, 320 * 240, 320 * 240},
        {"the first pixel", FrameWidth, {{0, 0}}, false, 1, 320 * 240},
        {"the last pixel", FrameWidth, {{319, 239}}, false, 1, 320 * 240},
        {"a pixel in the middle of a row", FrameWidth, {{161, 120}}, false, 1, 320 * 240},
        {"a larger frame: outside the region uncounted", 400, {{330, 10}, {5, 5}}, false, 1, 320 * 240},
        {"a narrow frame: its pixels only", 100, {{99, 3}}, true, 100 * 240, 100 * 240},
    };
    for (const auto& c : cases) {
        TBitmap frame = Filled(c.width, FrameHeight, c.all ? Bytes{200, 200, 200} : Bytes{100, 100, 100});
        for (const auto& [x, y] : c.changed) testing::SetPixelBytes(frame, x, y, {200, 200, 200});
        // The first, last and middle pixels are changed alone so that a kernel which miscounts at
        // the edge of its blocks shows up as 0 or 2 instead of 1.
        const MaskCount count = BuildCountedChangeMask(background, frame, 10, GetParam());
        EXPECT_EQ(count.white, c.white) << KernelSetName(GetParam()) << ", " << c.name;
        EXPECT_EQ(count.compared, c.compared) << KernelSetName(GetParam()) << ", " << c.name;
    }
    // One in 400 is 0.25 because the result is a percentage, not a fraction.
    EXPECT_DOUBLE_EQ((MaskCount{1, 400}.Percent()), 0.25);
    // With nothing compared the share is defined as 0; a plain division would give 0 / 0, which is
    // not a number.
    EXPECT_DOUBLE_EQ((MaskCount{}.Percent()), 0.0);
}

TEST(BuildChangeMask, FrameIdenticalToThePictureOfItsBackgroundIsBlackForEveryThreshold) {
    const TBitmap picture = testing::RandomPicture(FrameWidth, FrameHeight, 13);
    TBitmap background = testing::Copy(picture);
    // Background and frame come from the same picture, so this conversion and the gray worked out
    // inside the mask must round alike. A disagreement of 1 would already turn pixels white at
    // threshold 0.
    ConvertToGray(background);
    for (int threshold = 0; threshold <= 255; ++threshold) {
        TBitmap frame = testing::Copy(picture);
        BuildChangeMask(background, frame, threshold);
        for (int y = 0; y < FrameHeight; ++y) {
            const std::uint8_t* row = frame.ScanLine(y);
            // Looks at the bytes of the pixels only, so padding after them in a row would not
            // matter.
            for (int o = 0; o < 3 * FrameWidth; ++o) {
                if (row[o] != 0) {
                    FAIL() << "threshold " << threshold << ": byte " << o << " of row " << y;
                }
            }
        }
    }
}

// Only the pixels that both bitmaps hold whole are masked; the rest keeps its colours.
TEST(BuildChangeMask, NarrowFrameOrBackgroundLimitsTheMaskToTheCommonPixels) {
    const struct {
        const char* name;
        int frame_width;
        int background_width;
        platform::TPixelFormat background_format;
        // Width in pixels that the mask should reach. With 8 bits a pixel, 320 / 3 gives 106 whole
        // triples with 2 bytes left over; with 32 bits a row has 1280 bytes, more than enough, so
        // the frame's 320 is the limit.
        int masked;
    } cases[] = {
        {"narrow frame", 100, FrameWidth, platform::TPixelFormat::pf24bit, 100},
        {"narrow background", FrameWidth, 77, platform::TPixelFormat::pf24bit, 77},
        // 320 bytes a row hold 106 whole 3-byte pixels.
        {"8-bit background", FrameWidth, FrameWidth, platform::TPixelFormat::pf8bit, 106},
        {"32-bit background", FrameWidth, FrameWidth, platform::TPixelFormat::pf32bit, FrameWidth},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TBitmap background = testing::RandomPicture(c.background_width, FrameHeight, 14, c.background_format);
        const TBitmap before = testing::RandomPicture(c.frame_width, FrameHeight, 15);
        TBitmap after = testing::Copy(before);
        BuildChangeMask(background, after, 20);
        ExpectMaskWithin(background, before, after, 20, c.masked, FrameHeight);
    }
}

TEST(BuildChangeMask, ShortBitmapFailsAtItsFirstMissingRowWithTheRowsAboveMasked) {
    const struct {
        const char* name;
        int frame_rows;
        int background_rows;
    } cases[] = {
        {"short frame", 100, FrameHeight},
        {"short background", FrameHeight, 57},
        {"empty background", FrameHeight, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TBitmap background = testing::RandomPicture(FrameWidth, c.background_rows, 16);
        const TBitmap before = testing::RandomPicture(FrameWidth, c.frame_rows, 17);
        TBitmap after = testing::Copy(before);
        try {
            BuildChangeMask(background, after, 20);
            // Records the failure without leaving the test, so the rows are still compared below.
            ADD_FAILURE() << "no error";
        } catch (const platform::EInvalidGraphicOperation& e) {
            EXPECT_STREQ(e.what(), platform::kScanLineOutOfRange);
        }
        // Rows are masked from the top and the work is not undone on error. The smaller row count
        // gives the boundary: 100, 57 and 0 in the three cases, the last leaving the whole frame
        // in its colours.
        ExpectMaskWithin(background, before, after, 20, FrameWidth, std::min(c.frame_rows, c.background_rows));
    }
}

}  // namespace
}  // namespace changecam
