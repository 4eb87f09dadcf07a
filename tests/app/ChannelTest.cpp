// Setting up the cameras and taking snapshots, through the real window and our capture
// service, with in-memory cameras.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "capture/TakeSnapshot.h"
#include "app/Channels.h"
#include "platform/capture/CaptureMessages.h"
#include "platform/core/Exceptions.h"
#include "platform/graphics/BmpWriter.h"
#include "tests/support/AppFixture.h"

namespace {

using namespace platform;

struct Sent {
    WindowHandle to;
    unsigned message;
    WPARAM wparam;
    bool operator==(const Sent&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Sent& s) {
    return out << "{" << s.to << ", " << s.message << ", " << s.wparam << "}";
}

class Channels : public AppFixture {
protected:
    Channels() {
        windows.Observe([this](WindowHandle to, unsigned message, WPARAM wparam, LPARAM) {
            sent.push_back({to, message, wparam});
        });
    }
    std::vector<Sent> SetupMessages(WindowHandle h) {
        return {{h, WM_CAP_DRIVER_CONNECT, 0}, {h, WM_CAP_SET_PREVIEWRATE, 30}, {h, WM_CAP_SET_PREVIEW, 1},
                {h, WM_CAP_DLG_VIDEOSOURCE, 0}};
    }
    std::vector<Sent> sent;
};

TEST_F(Channels, FirstSetupCreatesConnectsPreviewsAndAsksForTheSource) {
    bool capture_button_during_dialog = true;
    source_dialog.while_open = [&] { capture_button_during_dialog = form->Button2->Enabled(); };
    form->Button1->Click();

    ASSERT_TRUE(windows.IsWindow(CaptureWnd1));
    EXPECT_EQ(sent, SetupMessages(CaptureWnd1));
    EXPECT_FALSE(capture_button_during_dialog);
    EXPECT_TRUE(form->Button2->Enabled());
    EXPECT_TRUE(form->Panel1->DoubleBuffered());
    EXPECT_EQ(source_dialog.asked, std::vector<std::string>{"My Capture Window"});

    CaptureWindow* window = capture.Find(CaptureWnd1);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), form->Panel1->Widget());
    EXPECT_EQ(window->geometry(), QRect(0, 0, 320, 240));
    EXPECT_TRUE(window->Connected());
    EXPECT_TRUE(window->Previewing());
    EXPECT_EQ(window->PreviewRateMs(), 30u);
    // No camera on this machine: the test scene stands behind driver 0.
    ASSERT_EQ(sources.made.size(), 1u);
    EXPECT_EQ(sources.made[0].kind, SourceChoice::Kind::TestScene);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Channels, ASecondSetupDisconnectsAndReplacesTheEarlierWindow) {
    form->Button1->Click();
    const WindowHandle first = CaptureWnd1;
    sent.clear();
    form->Button1->Click();

    ASSERT_NE(CaptureWnd1, first);
    std::vector<Sent> expected{{first, WM_CAP_DRIVER_DISCONNECT, 0}};
    for (const auto& s : SetupMessages(CaptureWnd1)) expected.push_back(s);
    EXPECT_EQ(sent, expected);
    EXPECT_FALSE(windows.IsWindow(first));  // closed with its source, not left behind
    EXPECT_EQ(capture.Find(first), nullptr);
    EXPECT_EQ(form->Panel1->Widget()->findChildren<QWidget*>(QStringLiteral("My Capture Window")).size(), 1);
}

TEST_F(Channels, AFailedWindowCreationSendsNothingAndStillEnablesCapture) {
    windows.Unregister(form->Panel1->Handle());  // the panel can hold no window
    form->Button1->Click();
    EXPECT_EQ(CaptureWnd1, 0u);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(source_dialog.asked.empty());
    EXPECT_TRUE(form->Button2->Enabled());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Channels, BothCamera2ButtonsSetUpChannel2AndLeaveDetectionAlone) {
    for (TButton* button : {form->Button4, form->Button7}) {
        form->Timer1->SetEnabled(true);
        sent.clear();
        button->Click();
        ASSERT_TRUE(windows.IsWindow(CaptureWnd2)) << button->Name();
        EXPECT_EQ(capture.Find(CaptureWnd2)->parentWidget(), form->Panel2->Widget());
        EXPECT_EQ(capture.Find(CaptureWnd2)->WindowName(), "My Capture Window2");
        EXPECT_TRUE(form->Timer1->Enabled()) << button->Name();
        EXPECT_EQ(CaptureWnd1, 0u);
    }
}

TEST_F(Channels, Camera1SetupStopsDetection) {
    form->Timer1->SetEnabled(true);
    form->Button1->Click();
    EXPECT_FALSE(form->Timer1->Enabled());
}

TEST_F(Channels, DetectionTicksRunWhileCamera2sDialogIsOpen) {
    form->Button1->Click();
    form->Button4->Click();
    form->Button2->Click();  // backgrounds
    form->Button3->Click();  // detection on
    int masks_during_dialog = 0;
    source_dialog.while_open = [&] {
        const auto before = boxes.shown().size();
        Advance(3000);
        masks_during_dialog = form->Image1->Picture().Empty() ? 0 : 3;
        EXPECT_EQ(boxes.shown().size(), before);
    };
    form->Button7->Click();
    EXPECT_EQ(masks_during_dialog, 3);
    EXPECT_TRUE(form->Timer1->Enabled());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Channels, AChosenSourceReplacesTheDefault) {
    source_dialog.answer = SourceChoice{SourceChoice::Kind::File, "/videos/yard.mkv", "yard", 320, 240};
    form->Button1->Click();
    ASSERT_EQ(sources.made.size(), 2u);
    EXPECT_EQ(capture.Find(CaptureWnd1)->Choice().location, "/videos/yard.mkv");
}

// Snapshots: the file is the way in, whether or not a camera is there.
class Snapshots : public Channels {
protected:
    capture::Channel One() { return ChannelOf(*form, 1); }
};

TEST_F(Snapshots, ALiveWindowWritesTheFileAndLoadsIt) {
    form->Button1->Click();
    sent.clear();
    TBitmap bitmap;
    capture::TakeSnapshot(One(), bitmap, windows);
    EXPECT_EQ(sent, (std::vector<Sent>{{CaptureWnd1, WM_CAP_GRAB_FRAME_NOSTOP, 0}, {CaptureWnd1, WM_CAP_FILE_SAVEDIBA, 0}}));
    EXPECT_TRUE(std::filesystem::exists("place1.bmp"));
    EXPECT_EQ(bitmap.Width(), 320);
    EXPECT_EQ(bitmap.Height(), 240);
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf24bit);
    const auto still = testing_support::StillPicture(0);
    EXPECT_EQ(bitmap.ScanLine(100)[3 * 200 + 1], still.bgr[(100 * 320 + 200) * 3 + 1]);
}

TEST_F(Snapshots, WithoutAWindowTheFileOnDiskLoadsAndNothingIsSent) {
    TBitmap picture;
    picture.SetSize(40, 30);
    picture.Canvas().SetPixel(5, 6, MakeColor(1, 2, 3));
    ASSERT_TRUE(SaveToFile(picture, "place1.bmp"));
    TBitmap bitmap;
    capture::TakeSnapshot(One(), bitmap, windows);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(bitmap.Width(), 40);
    EXPECT_EQ(bitmap.Canvas().Pixel(5, 6), MakeColor(1, 2, 3));
}

TEST_F(Snapshots, AMissingFileNamesItAndKeepsTheBitmap) {
    TBitmap bitmap;
    bitmap.SetSize(7, 7);
    try {
        capture::TakeSnapshot(One(), bitmap, windows);
        FAIL() << "no error";
    } catch (const EFOpenError& e) {
        EXPECT_STREQ(e.what(), "Cannot open file place1.bmp");
    }
    EXPECT_EQ(bitmap.Width(), 7);
}

TEST_F(Snapshots, AFileDeletedWhileConnectedIsWrittenAnew) {
    form->Button1->Click();
    TBitmap bitmap;
    capture::TakeSnapshot(One(), bitmap, windows);
    std::filesystem::remove("place1.bmp");
    capture::TakeSnapshot(One(), bitmap, windows);
    EXPECT_TRUE(std::filesystem::exists("place1.bmp"));
    EXPECT_EQ(bitmap.Width(), 320);
}

TEST_F(Snapshots, ALostCameraLeavesTheFileAsItWas) {
    form->Button1->Click();
    TBitmap bitmap;
    capture::TakeSnapshot(One(), bitmap, windows);
    const auto read_all = [] {
        std::ifstream in("place1.bmp", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string written = read_all();
    sources.live = false;
    sources.picture = [](int, std::int64_t) { return testing_support::StillPicture(1); };
    capture::TakeSnapshot(One(), bitmap, windows);
    EXPECT_EQ(read_all(), written);
    const auto still = testing_support::StillPicture(0);
    EXPECT_EQ(bitmap.ScanLine(0)[0], still.bgr[0]);
}

}  // namespace
