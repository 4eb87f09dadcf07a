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

// Each button is checked by what its own click sends: the first click finds no window of
// camera 2, the second finds the first one's and disconnects it.
TEST_F(Channels, BothCamera2ButtonsSetUpChannel2AndLeaveDetectionAlone) {
    for (TButton* button : {form->Button4, form->Button7}) {
        SCOPED_TRACE(button->Name());
        form->Timer1->SetEnabled(true);
        const WindowHandle earlier = CaptureWnd2;
        const bool earlier_live = windows.IsWindow(earlier);
        sent.clear();
        source_dialog.asked.clear();
        button->Click();

        ASSERT_TRUE(windows.IsWindow(CaptureWnd2));
        ASSERT_NE(CaptureWnd2, earlier);
        std::vector<Sent> expected;
        if (earlier_live) expected.push_back({earlier, WM_CAP_DRIVER_DISCONNECT, 0});
        for (const auto& s : SetupMessages(CaptureWnd2)) expected.push_back(s);
        EXPECT_EQ(sent, expected);
        EXPECT_EQ(source_dialog.asked, std::vector<std::string>{"My Capture Window2"});
        EXPECT_EQ(capture.Find(CaptureWnd2)->parentWidget(), form->Panel2->Widget());
        EXPECT_TRUE(form->Timer1->Enabled());
        EXPECT_EQ(CaptureWnd1, 0u);
    }
}

TEST_F(Channels, Camera1SetupStopsDetection) {
    form->Timer1->SetEnabled(true);
    form->Button1->Click();
    EXPECT_FALSE(form->Timer1->Enabled());
}

// Detection runs, and the user sets up a camera again and takes three seconds over the source
// dialog: camera 2's setup lets the ticks run and their masks reach the views, camera 1's
// setup stops detection before anything else, so no tick runs behind its dialog.
TEST_F(Channels, DetectionTicksRunWhileCamera2sDialogIsOpenButNotCamera1s) {
    struct Row {
        TButton* TForm1::*button;
        int ticks_during_dialog;
        bool detecting_after;
    };
    const Row rows[] = {{&TForm1::Button4, 3, true}, {&TForm1::Button7, 3, true}, {&TForm1::Button1, 0, false}};
    form->Button1->Click();
    form->Button4->Click();
    int ticks = 0;
    const auto tick = form->Timer1->OnTimer;
    form->Timer1->OnTimer = [&](TObject* sender) {
        ++ticks;
        tick(sender);
    };
    for (const Row& row : rows) {
        TButton* button = form->*row.button;
        SCOPED_TRACE(button->Name());
        form->Button2->Click();  // backgrounds; camera 1's view shows its gray background
        form->Button3->Click();  // detection on
        ASSERT_TRUE(boxes.shown().empty()) << boxes.texts()[0];
        const std::uint8_t gray_background = form->Image1->Picture().Bitmap().ScanLine(0)[0];
        ASSERT_NE(gray_background, 0);

        int ticks_during_dialog = -1;
        std::uint8_t shown_during_dialog = 0;
        source_dialog.while_open = [&] {
            const int before = ticks;
            Advance(3000);
            ticks_during_dialog = ticks - before;
            shown_during_dialog = form->Image1->Picture().Bitmap().ScanLine(0)[0];
        };
        button->Click();
        source_dialog.while_open = nullptr;

        EXPECT_EQ(ticks_during_dialog, row.ticks_during_dialog);
        // A still scene: a mask is black where the gray background is not.
        EXPECT_EQ(shown_during_dialog, row.ticks_during_dialog > 0 ? 0 : gray_background);
        EXPECT_EQ(form->Timer1->Enabled(), row.detecting_after);
        EXPECT_TRUE(boxes.shown().empty());
    }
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
    EXPECT_EQ(bitmap.ScanLine(100)[3 * 200 + 1], still.At(200, 100)[1]);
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
    EXPECT_EQ(bitmap.ScanLine(0)[0], still.At(0, 0)[0]);
}

}  // namespace
