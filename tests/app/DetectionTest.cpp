// Capturing the backgrounds and the once-a-second change mask, through the real window.
#include <cstdio>
#include <filesystem>
#include <new>

#include "detect/ColourPlanes.h"
#include "platform/graphics/BmpWriter.h"
#include "tests/support/AppFixture.h"

namespace {

using namespace platform;
using testing_support::StillPicture;

class Detection : public AppFixture {
protected:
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
};

TEST_F(Detection, CaptureShowsTheGrayBackgroundAndCamera2InColour) {
    SetUpBothCameras();
    form->Button2->Click();
    ASSERT_TRUE(boxes.shown().empty()) << boxes.texts()[0];

    const Frame colour1 = StillPicture(0);
    const Frame colour2 = StillPicture(1);
    const TBitmap& gray = Shown(form->Image1);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{200, 100}, std::pair{319, 239}}) {
        const std::size_t at = static_cast<std::size_t>((y * 320 + x) * 3);
        const int expected = (colour1.bgr[at] + colour1.bgr[at + 1] + colour1.bgr[at + 2]) / 3;
        const std::uint8_t* p = gray.ScanLine(y) + 3 * x;
        EXPECT_EQ(p[0], expected);
        EXPECT_EQ(p[1], expected);
        EXPECT_EQ(p[2], expected);
    }
    // The second view shows camera 2's colours, painted over a blank bitmap of its own size.
    TBitmap painted = Shown(form->Image2);
    EXPECT_EQ(painted.Width(), 313);
    EXPECT_EQ(painted.Height(), 185);
    const std::size_t at = static_cast<std::size_t>((100 * 320 + 200) * 3);
    EXPECT_EQ(painted.Canvas().Pixel(200, 100), MakeColor(colour2.bgr[at + 2], colour2.bgr[at + 1], colour2.bgr[at]));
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
    sources.picture = [](int scene, std::int64_t now_ms) {
        Frame f = StillPicture(scene);
        const int left = static_cast<int>(now_ms / 100) % 200;  // a 40 x 40 white block moving right
        for (int y = 100; y < 140; ++y) {
            for (int x = left; x < left + 40; ++x) {
                const std::size_t at = static_cast<std::size_t>((y * 320 + x) * 3);
                f.bgr[at] = f.bgr[at + 1] = f.bgr[at + 2] = 255;
            }
        }
        return f;
    };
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
    std::vector<std::uint8_t> flat(320 * 240 * 3, 100);
    sources.picture = [&](int scene, std::int64_t) {
        Frame f{320, 240, flat, 0};
        if (brighter && scene == 0) std::fill(f.bgr.begin(), f.bgr.end(), 130);
        return f;
    };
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
    ASSERT_TRUE(SaveToFile([] {
        TBitmap b;
        b.SetSize(320, 240);
        return b;
    }(), "place2.bmp"));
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
    ASSERT_TRUE(SaveToFile([] {
        TBitmap b;
        b.SetSize(320, 240);
        return b;
    }(), "place2.bmp"));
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
    EXPECT_EQ(timers.ArmedCount(), 2u);  // only the two previews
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

// Memory running out while the planes are made: a box, then the process ends with -1.
TEST(DetectionDeathTest, RunningOutOfMemoryForThePlanesEndsTheProgram) {
    struct Failing final : changecam::PlaneAllocator {
        int left = 100;
        changecam::PlaneRow NewRow() override {
            if (--left == 0) throw std::bad_alloc();
            return changecam::PlaneAllocator::NewRow();
        }
    };
    struct Printing final : ModalBoxes {
        void ShowError(const std::string& text) override { std::fprintf(stderr, "error box: %s\n", text.c_str()); }
        void ShowMessage(const std::string& text) override { std::fprintf(stderr, "box: %s\n", text.c_str()); }
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Printing boxes;
            Failing allocator;
            AllocatePlanesOrQuit(boxes, allocator);
        },
        ::testing::ExitedWithCode(255), "box: Could not allocate memory\\.\\.\\.Bye");
}

}  // namespace
