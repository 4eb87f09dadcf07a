// Capturing the backgrounds and the once-a-second change mask, through the real window.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <new>

#include "detect/ColourPlanes.h"
#include "platform/capture/CaptureMessages.h"
#include "platform/graphics/BmpWriter.h"
#include "platform/core/ErrorBoxListener.h"
#include "tests/support/AppFixture.h"

namespace {

using namespace platform;
using testing_support::MovingBlock;
using testing_support::StillPicture;

class Detection : public AppFixture {
protected:
    // A 320 x 240 snapshot as a camera of an earlier run left it in the folder.
    static void LeaveBlankSnapshot(const char* file) {
        TBitmap blank;
        blank.SetSize(320, 240);
        ASSERT_TRUE(SaveToFile(blank, file));
    }
    void SetUpBothCameras() {
        form->Button1->Click();
        form->Button4->Click();
    }
    // Counts the region's pixels of a mask that are white, and checks that every pixel is
    // pure black or pure white.
    static int WhitePixels(const TBitmap& mask) {
        int white = 0;
        for (int y = 0; y < FrameHeight; ++y) {
            const std::uint8_t* row = mask.ScanLine(y);
            for (int x = 0; x < FrameWidth; ++x) {
                const std::uint8_t* p = row + 3 * x;
                EXPECT_TRUE((p[0] == 0 || p[0] == 255) && p[0] == p[1] && p[1] == p[2]) << x << "," << y;
                white += p[0] == 255;
            }
        }
        return white;
    }
    static const TBitmap& Shown(TImage* view) { return view->Picture().Bitmap(); }
    // The bytes of a picture's rows, to tell whether it changed.
    static std::vector<std::uint8_t> Bytes(const TBitmap& bitmap) {
        std::vector<std::uint8_t> bytes;
        for (int y = 0; y < bitmap.Height(); ++y) {
            const std::uint8_t* row = bitmap.ScanLine(y);
            bytes.insert(bytes.end(), row, row + bitmap.ScanLineBytes());
        }
        return bytes;
    }
};

TEST_F(Detection, CaptureShowsTheGrayBackgroundAndCamera2InColour) {
    SetUpBothCameras();
    form->Button2->Click();
    ASSERT_TRUE(boxes.shown().empty()) << boxes.texts()[0];

    const Frame colour1 = StillPicture(0);
    const Frame colour2 = StillPicture(1);
    const TBitmap& gray = Shown(form->Image1);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{200, 100}, std::pair{319, 239}}) {
        const std::uint8_t* c = colour1.At(x, y);
        const int expected = (c[0] + c[1] + c[2]) / 3;
        const std::uint8_t* p = gray.ScanLine(y) + 3 * x;
        EXPECT_EQ(p[0], expected);
        EXPECT_EQ(p[1], expected);
        EXPECT_EQ(p[2], expected);
    }
    // The second view shows camera 2's colours, painted over a blank bitmap of its own size.
    TBitmap painted = Shown(form->Image2);
    EXPECT_EQ(painted.Width(), 313);
    EXPECT_EQ(painted.Height(), 185);
    const std::uint8_t* c = colour2.At(200, 100);
    EXPECT_EQ(painted.Canvas().Pixel(200, 100), MakeColor(c[2], c[1], c[0]));
    EXPECT_TRUE(form->Image1->Stretch());
    EXPECT_FALSE(form->Image1->AutoSize());
    EXPECT_TRUE(form->Image2->Stretch());
    EXPECT_TRUE(form->Button3->Enabled());
    EXPECT_FALSE(form->Timer1->Enabled());
    ASSERT_TRUE(RedPlane && GreenPlane && BluePlane);
}

TEST_F(Detection, AStillSceneGivesAllBlackMasksOnBothCameras) {
    SetUpBothCameras();
    form->Button2->Click();
    form->Button3->Click();
    Advance(1000);
    ASSERT_TRUE(boxes.shown().empty()) << boxes.texts()[0];
    // Camera 2's picture has a blue byte far from its gray value: compared gray with gray,
    // nothing has changed.
    EXPECT_EQ(WhitePixels(Shown(form->Image1)), 0);
    EXPECT_EQ(WhitePixels(Shown(form->Image2)), 0);
}

TEST_F(Detection, AMovingObjectShowsWhiteWhereItIsAndWas) {
    sources.picture = MovingBlock;
    SetUpBothCameras();
    form->Button2->Click();  // block at 0..39
    form->Button3->Click();
    form->TrackBar1->SetPosition(20);
    form->TrackBar2->SetPosition(20);
    Advance(1000);  // block at 10..49: white where it left and where it came
    const TBitmap& mask = Shown(form->Image1);
    EXPECT_EQ(mask.ScanLine(120)[3 * 5], 255);   // uncovered background
    EXPECT_EQ(mask.ScanLine(120)[3 * 45], 255);  // newly covered
    EXPECT_EQ(mask.ScanLine(120)[3 * 25], 0);    // block over block
    EXPECT_EQ(mask.ScanLine(50)[3 * 25], 0);     // untouched background
    EXPECT_EQ(WhitePixels(mask), 2 * 10 * 40);
    EXPECT_EQ(WhitePixels(Shown(form->Image2)), 2 * 10 * 40);
}

TEST_F(Detection, TheFirstSliderSetsCamera1sThresholdAndItsReadout) {
    // Camera 1's flat gray frame turns 30 levels brighter after the capture.
    bool brighter = false;
    sources.picture = [&](int scene, std::int64_t) { return SolidFrame(320, 240, brighter && scene == 0 ? 130 : 100); };
    SetUpBothCameras();
    form->Button2->Click();
    brighter = true;
    form->Button3->Click();
    struct Row {
        int threshold;
        int white;
    };
    for (const Row row : {Row{29, 320 * 240}, Row{30, 0}, Row{0, 320 * 240}, Row{255, 0}}) {
        form->TrackBar1->SetPosition(row.threshold);
        EXPECT_EQ(form->Label1->Caption(), std::to_string(row.threshold));
        Advance(1000);
        EXPECT_EQ(WhitePixels(Shown(form->Image1)), row.white) << "threshold " << row.threshold;
        EXPECT_EQ(WhitePixels(Shown(form->Image2)), 0);
    }
}

TEST_F(Detection, WithoutCamera2sFileAFirstCaptureStopsAndDetectionStaysOff) {
    form->Button1->Click();
    form->Button2->Click();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Cannot open file place2.bmp."});
    EXPECT_FALSE(form->Button3->Enabled());
    EXPECT_TRUE(form->Image1->Picture().Empty());  // the gray background is not shown yet
    EXPECT_EQ(WorkBitmaps[Background1]->Width(), 320);
    EXPECT_FALSE(RedPlane);
}

TEST_F(Detection, Camera2sFileLeftOnDiskServesAsItsBackground) {
    ASSERT_NO_FATAL_FAILURE(LeaveBlankSnapshot("place2.bmp"));
    form->Button1->Click();
    form->Button2->Click();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(form->Button3->Enabled());
}

TEST_F(Detection, AShortBackgroundStopsAtItsFirstMissingRow) {
    TBitmap short_picture;
    short_picture.SetSize(320, 100);
    for (int x = 0; x < 320; ++x) short_picture.Canvas().SetPixel(x, 99, MakeColor(90, 60, 30));
    ASSERT_TRUE(SaveToFile(short_picture, "place1.bmp"));
    form->Timer1->SetEnabled(true);
    dispatch.Run([&] { form->Button2Click(form->Button2); });
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Scan line index out of range."});
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_EQ(WorkBitmaps[Background1]->ScanLine(99)[0], 60);  // rows above are already gray
    EXPECT_FALSE(form->Button3->Enabled());
}

TEST_F(Detection, AFailingTickIsReportedAfterEachQuietTimeWhileItsCauseRemains) {
    SetUpBothCameras();
    form->Button2->Click();
    form->Button3->Click();
    capture.DestroyCaptureWindow(CaptureWnd2);  // camera 2 gone, and its file with it
    std::filesystem::remove("place2.bmp");
    Advance(5000);  // each box closed at once: the next tick two seconds later
    EXPECT_EQ(boxes.texts(), std::vector<std::string>(3, "Cannot open file place2.bmp."));
    EXPECT_FALSE(form->Image1->Picture().Empty());  // camera 1's mask came before the failure
    EXPECT_TRUE(form->Timer1->Enabled());
}

// Camera 2 never set up: its background came from the file left on disk, which then goes. A
// person reads the box, then has the time to click the capture button, which stops detection
// (and fails once more on the missing file).
TEST_F(Detection, TheCaptureClickBetweenBoxesStopsAFailingDetection) {
    ASSERT_NO_FATAL_FAILURE(LeaveBlankSnapshot("place2.bmp"));
    form->Button1->Click();
    form->Button2->Click();
    form->Button3->Click();
    ASSERT_TRUE(boxes.shown().empty()) << boxes.texts()[0];
    std::filesystem::remove("place2.bmp");
    ReadEachBoxFor(1500);

    Advance(1000);  // the tick at 1000 fails; its box is read until 2500
    EXPECT_EQ(timers.NowMs(), 2500);
    Advance(1000);  // moving to the button
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Cannot open file place2.bmp."});
    form->Button2->Click();
    EXPECT_FALSE(form->Timer1->Enabled());
    Advance(10000);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>(2, "Cannot open file place2.bmp."));
    EXPECT_FALSE(form->Timer1->Enabled());
}

TEST_F(Detection, ACaptureDuringDetectionStopsIt) {
    SetUpBothCameras();
    form->Button2->Click();
    form->Button3->Click();
    Advance(1500);
    form->Button2->Click();
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_TRUE(form->Button3->Enabled());
    const TBitmap background_shown = Shown(form->Image1);
    Advance(5000);
    EXPECT_EQ(Shown(form->Image1).ScanLine(0)[0], background_shown.ScanLine(0)[0]);
    EXPECT_EQ(timers.ArmedCount(), 1u);  // only the previews' clock, which both share
}

TEST_F(Detection, ASecondClickOnDetectionKeepsTheRhythm) {
    SetUpBothCameras();
    form->Button2->Click();
    form->Button3->Click();
    int ticks = 0;
    const auto tick = form->Timer1->OnTimer;
    form->Timer1->OnTimer = [&](TObject* sender) {
        ++ticks;
        tick(sender);
    };
    Advance(700);
    form->Button3->Click();
    Advance(300);  // the tick still comes at 1000
    EXPECT_EQ(ticks, 1);
}

// A tick ends where it fails: a failure in camera 1's part leaves camera 2 unasked and both
// views with the masks of the tick before; a failure inside the mask leaves the frame partly
// masked and its view as it was.
TEST_F(Detection, AFailingTickKeepsBothViewsAndLeavesCamera2Undone) {
    bool short_frames = false;
    sources.picture = [&](int scene, std::int64_t now_ms) {
        Frame f = MovingBlock(scene, now_ms);
        if (short_frames && scene == 0) {
            f.height = 100;
            f.bgrx.resize(320 * 100 * 4);
        }
        return f;
    };
    SetUpBothCameras();
    form->Button2->Click();
    form->Button3->Click();
    form->TrackBar1->SetPosition(20);
    form->TrackBar2->SetPosition(20);
    Advance(1000);
    const auto view2_before = Bytes(Shown(form->Image2));
    Advance(1000);
    ASSERT_TRUE(boxes.shown().empty()) << boxes.texts()[0];
    // The block moves, so a tick that runs changes both views.
    ASSERT_NE(Bytes(Shown(form->Image2)), view2_before);

    std::vector<WindowHandle> grabbed;
    windows.Observe([&](WindowHandle to, unsigned message, WPARAM, LPARAM) {
        if (message == WM_CAP_GRAB_FRAME_NOSTOP) grabbed.push_back(to);
    });
    struct Failure {
        const char* name;
        std::function<void()> cause;
        std::string shown;
    };
    const Failure failures[] = {
        {"camera 1's frame too short for the mask", [&] { short_frames = true; }, "Scan line index out of range."},
        {"camera 1 gone with its file",
         [&] {
             short_frames = false;
             capture.DestroyCaptureWindow(CaptureWnd1);
             std::filesystem::remove("place1.bmp");
         },
         "Cannot open file place1.bmp."},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        const auto view1 = Bytes(Shown(form->Image1));
        const auto view2 = Bytes(Shown(form->Image2));
        failure.cause();
        boxes.clear();
        grabbed.clear();
        // One tick: after a box the next comes only once the quiet time is over.
        Advance(platform::kQuietAfterErrorBoxMs);
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{failure.shown});
        EXPECT_EQ(std::count(grabbed.begin(), grabbed.end(), CaptureWnd2), 0);
        EXPECT_EQ(Bytes(Shown(form->Image1)), view1);
        EXPECT_EQ(Bytes(Shown(form->Image2)), view2);
        EXPECT_TRUE(form->Timer1->Enabled());
        if (short_frames) {
            // The rows that the frame has are masked already.
            const TBitmap& frame = *WorkBitmaps[Frame1];
            ASSERT_EQ(frame.Height(), 100);
            for (const int y : {0, 99}) {
                const std::uint8_t* p = frame.ScanLine(y);
                EXPECT_TRUE((p[0] == 0 || p[0] == 255) && p[0] == p[1] && p[1] == p[2]) << "row " << y;
            }
        }
    }
}

// Camera 2's snapshot has fewer rows than the region: the capture stops while painting the
// second view, after the planes were made, and detection stays impossible.
TEST_F(Detection, AShortCamera2BackgroundStopsTheCaptureWhilePaintingItsView) {
    TBitmap short_picture;
    short_picture.SetSize(320, 100);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 320; ++x) short_picture.Canvas().SetPixel(x, y, MakeColor(90, 60, 30));
    }
    ASSERT_TRUE(SaveToFile(short_picture, "place2.bmp"));
    form->Button1->Click();  // camera 2 is never set up: its file on disk serves
    form->Button2->Click();

    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Scan line index out of range."});
    EXPECT_FALSE(form->Button3->Enabled());
    EXPECT_TRUE(form->Image1->Picture().Empty());  // the gray background never reached its view
    EXPECT_EQ(WorkBitmaps[Background1]->Width(), 320);
    EXPECT_TRUE(RedPlane && GreenPlane && BluePlane);
    TBitmap painted = Shown(form->Image2);
    EXPECT_EQ(painted.Canvas().Pixel(5, 99), MakeColor(90, 60, 30));  // rows above the missing one
    EXPECT_EQ(WorkBitmaps[Background2]->ScanLine(50)[0], 30);           // still as loaded
}

// Memory running out while the planes of a capture are made: the box, then once it is closed
// the process ends with -1. Reached through the capture button, as a user would.
class DetectionDeathTest : public Detection {};

TEST_F(DetectionDeathTest, RunningOutOfMemoryForThePlanesEndsTheProgram) {
    struct Failing final : changecam::PlaneAllocator {
        int left = 100;
        changecam::PlaneRow NewRow() override {
            if (--left == 0) throw std::bad_alloc();
            return changecam::PlaneAllocator::NewRow();
        }
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Failing allocator;
            form->UsePlaneAllocator(allocator);
            boxes.while_open = [&] {
                const auto& box = boxes.shown().back();
                std::fprintf(stderr, "%s box [%s] closed\n",
                             box.kind == ScriptedBoxes::Kind::Message ? "message" : "error", box.text.c_str());
            };
            SetUpBothCameras();
            form->Button2->Click();
            std::fprintf(stderr, "the capture went on\n");
        },
        ::testing::ExitedWithCode(255), "message box \\[Could not allocate memory\\.\\.\\.Bye\\] closed");
}

}  // namespace
