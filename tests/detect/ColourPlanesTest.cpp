/*
 * Exercises the three colour planes from allocation through filling from a picture to painting
 * back onto a canvas. The allocation tests pass in an allocator that logs its requests and can
 * fail a chosen one, which shows both the order of requests and what is left after a failure.
 * Planes must be allocated before they are filled, so the painting fixture does both before a test
 * body runs. The results are compared byte by byte with the source picture, including sizes where
 * the picture, the canvas or the background ends before the frame region does.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <stdexcept>
#include <string>

#include "detect/ColourPlanes.h"
#include "detect/FrameGeometry.h"
#include "detect/PaintPlanes.h"
#include "platform/core/Exceptions.h"
#include "platform/graphics/Color.h"
#include "tests/detect/Pictures.h"

namespace changecam {
namespace {

using platform::TBitmap;

// One table and FrameHeight rows for each of the three planes, so the ordinals that can fail run
// from 0 to kBlocks - 1.
constexpr int kBlocks = 3 + 3 * FrameHeight;

// Writes down what is asked of it, as "T" for a table and "R" for a row, and fails the
// allocation with the given ordinal.
class RecordingAllocator : public PlaneAllocator {
public:
    explicit RecordingAllocator(int fail_at = -1) : fail_at_(fail_at) {}

    Plane NewTable() override {
        Next('T');
        return PlaneAllocator::NewTable();
    }
    PlaneRow NewRow() override {
        Next('R');
        return PlaneAllocator::NewRow();
    }

    const std::string& log() const { return log_; }

private:
    void Next(char kind) {
        // The log holds one letter per request already granted, so its length is the zero-based
        // ordinal of this request. The default of -1 matches no length, so nothing fails.
        if (static_cast<int>(log_.size()) == fail_at_) {
            // The mark makes the log one longer than fail_at_, so a further request would be
            // granted, logged and noticed by its length.
            log_ += '!';
            throw std::bad_alloc();
        }
        log_ += kind;
    }

    int fail_at_;
    std::string log_;
};

struct Planes {
    Plane red, green, blue;
};

bool Empty(const Planes& p) { return !p.red && !p.green && !p.blue; }

TEST(AllocatePlanes, TakesEachPlaneTableThenItsRowsInRedGreenBlueOrderAllZero) {
    Planes p;
    RecordingAllocator allocator;
    AllocatePlanes(p.red, p.green, p.blue, allocator);
    const std::string one_plane = "T" + std::string(FrameHeight, 'R');
    EXPECT_EQ(allocator.log(), one_plane + one_plane + one_plane);
    for (const Plane* plane : {&p.red, &p.green, &p.blue}) {
        ASSERT_TRUE(*plane);
        for (std::size_t y = 0; y < FrameHeight; ++y) {
            for (std::size_t x = 0; x < FrameWidth; ++x) {
                ASSERT_EQ((*plane)[y][x], 0) << "(" << x << ", " << y << ")";
            }
        }
    }
}

// Run under the leak checker: nothing taken before the failure may stay allocated.
TEST(AllocatePlanes, ExhaustionLeavesNoPlanesAndNothingAllocated) {
    // The middle case counts past 1 + FrameHeight red requests (ordinals 0 to FrameHeight) and the
    // green table, which lands on green row FrameHeight / 2.
    const struct {
        const char* name;
        int fail_at;
    } cases[] = {
        {"first: the red table", 0},
        {"middle: a green row", 1 + FrameHeight + 1 + FrameHeight / 2},
        {"last: the final blue row", kBlocks - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Planes p;
        // Starting from a full set makes the failing call responsible for dropping the old planes
        // as well as its own partial ones.
        AllocatePlanes(p.red, p.green, p.blue);  // a previous capture's set
        RecordingAllocator failing(c.fail_at);
        EXPECT_THROW(AllocatePlanes(p.red, p.green, p.blue, failing), std::bad_alloc);
        EXPECT_EQ(failing.log().size(), static_cast<std::size_t>(c.fail_at) + 1) << "asked on after failing";
        EXPECT_TRUE(Empty(p));
        AllocatePlanes(p.red, p.green, p.blue);  // a later capture starts afresh
        EXPECT_FALSE(Empty(p));
    }
}

TEST(FillPlanes, CopiesTheRegionColoursAndZeroWhereThePictureHasNoPixel) {
    const struct {
        int width, height;
    } cases[] = {{FrameWidth, FrameHeight}, {640, 480}, {100, 50}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const TBitmap picture = testing::RandomPicture(c.width, c.height, 21);
        Planes p;
        AllocatePlanes(p.red, p.green, p.blue);
        // Without these leftovers the planes would still be zero from allocation, and a fill that
        // merely skipped missing pixels would pass. For 100 x 50 the last corner lies outside the
        // picture; for 0 x 0 both corners do.
        p.red[0][0] = p.green[FrameHeight - 1][FrameWidth - 1] = 99;  // left by an earlier fill
        FillPlanes(picture, p.red, p.green, p.blue);
        for (int y = 0; y < FrameHeight; ++y) {
            for (int x = 0; x < FrameWidth; ++x) {
                testing::Bytes expected{0, 0, 0};
                // PixelBytes reads the picture's own row, so it may be called only inside the
                // picture. For 100 x 50, pixel (99, 49) is copied while (100, 49) and (99, 50)
                // must be zero.
                if (x < c.width && y < c.height) {
                    expected = testing::PixelBytes(picture, x, y);
                }
                const auto row = static_cast<std::size_t>(y);
                const auto column = static_cast<std::size_t>(x);
                // Bytes holds blue, green, red, hence the reversed order of the planes.
                const testing::Bytes got{p.blue[row][column], p.green[row][column], p.red[row][column]};
                if (got != expected) {
                    FAIL() << "pixel (" << x << ", " << y << ")";
                }
            }
        }
    }
}

TEST(FillPlanes, RefusesPlanesThatAreNotAllocated) {
    Planes p;
    EXPECT_THROW(FillPlanes(testing::RandomPicture(8, 8, 1), p.red, p.green, p.blue), std::invalid_argument);
}

// The bitmaps are members with initialisers, so they are complete before SetUp fills the planes
// from the picture.
class PaintPlanesTest : public ::testing::Test {
protected:
    void SetUp() override {
        AllocatePlanes(p.red, p.green, p.blue);
        FillPlanes(picture, p.red, p.green, p.blue);
    }

    const TBitmap picture = testing::RandomPicture(FrameWidth, FrameHeight, 31);
    // A different seed from the picture's, so colours taken from the background instead of the
    // planes would show up as mismatches.
    const TBitmap background = testing::RandomPicture(FrameWidth, FrameHeight, 32);
    Planes p;
};

// Filled from a picture and painted back, the planes give the picture's bytes again.
TEST_F(PaintPlanesTest, PaintsTheWholeRegionInThePlanesColours) {
    TBitmap canvas_bitmap;
    canvas_bitmap.SetSize(FrameWidth, FrameHeight);
    PaintPlanes(canvas_bitmap.Canvas(), background, p.red, p.green, p.blue);
    for (int y = 0; y < FrameHeight; ++y) {
        for (int x = 0; x < FrameWidth; ++x) {
            if (testing::PixelBytes(canvas_bitmap, x, y) != testing::PixelBytes(picture, x, y)) {
                FAIL() << "pixel (" << x << ", " << y << ")";
            }
        }
    }
}

TEST_F(PaintPlanesTest, PaintsOnlyThePartOfTheRegionInsideASmallerCanvas) {
    TBitmap canvas_bitmap;
    canvas_bitmap.SetSize(105, 73);  // a blank view smaller than the region
    PaintPlanes(canvas_bitmap.Canvas(), background, p.red, p.green, p.blue);
    // Painting must clip to the canvas, not resize it.
    EXPECT_EQ(canvas_bitmap.Width(), 105);
    EXPECT_EQ(canvas_bitmap.Height(), 73);
    for (int y = 0; y < 73; ++y) {
        for (int x = 0; x < 105; ++x) {
            if (testing::PixelBytes(canvas_bitmap, x, y) != testing::PixelBytes(picture, x, y)) {
                FAIL() << "pixel (" << x << ", " << y << ")";
            }
        }
    }
}

TEST_F(PaintPlanesTest, ShortBackgroundFailsAtItsFirstMissingRowWithTheRowsAbovePainted) {
    // Rows 0 to 39 exist, so row 40 is the first one whose lookup throws.
    const TBitmap short_background = testing::RandomPicture(FrameWidth, 40, 33);
    TBitmap canvas_bitmap;
    canvas_bitmap.SetSize(FrameWidth, FrameHeight);
    try {
        PaintPlanes(canvas_bitmap.Canvas(), short_background, p.red, p.green, p.blue);
        FAIL() << "no error";
    } catch (const platform::EInvalidGraphicOperation& e) {
        EXPECT_STREQ(e.what(), platform::kScanLineOutOfRange);
    }
    for (int y = 0; y < FrameHeight; ++y) {
        for (int x = 0; x < FrameWidth; ++x) {
            // From row 40 down the canvas must still hold its blank zeros: nothing of the failing
            // row may be painted.
            const testing::Bytes expected = y < 40 ? testing::PixelBytes(picture, x, y) : testing::Bytes{0, 0, 0};
            if (testing::PixelBytes(canvas_bitmap, x, y) != expected) {
                FAIL() << "pixel (" << x << ", " << y << ")";
            }
        }
    }
}

}  // namespace
}  // namespace changecam
