// Which camera stands behind each channel, through the real window: a repeated setup brings
// back the camera chosen before, one camera serves both channels, and a snapshot is written
// only from a frame that was just grabbed.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/Channels.h"
#include "capture/TakeSnapshot.h"
#include "platform/capture/CaptureMessages.h"
#include "platform/graphics/BmpWriter.h"
#include "tests/support/AppFixture.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

const SourceChoice kYard{SourceChoice::Kind::File, "/videos/yard.mkv", "yard", 320, 240};
const SourceChoice kGate{SourceChoice::Kind::Url, "rtsp://cam:secret@127.0.0.1:8554/gate", "rtsp://cam:***@127.0.0.1:8554/gate",
                         320, 240};
const SourceChoice kUsbCamera{SourceChoice::Kind::Camera, "/dev/v4l/by-id/usb-Cam-video-index0", "USB camera", 320, 240};

std::string ReadAll(const char* file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class CameraSources : public AppFixture {
protected:
    CaptureWindow& Window(WindowHandle handle) {
        CaptureWindow* window = capture.Find(handle);
        EXPECT_NE(window, nullptr);
        return *window;
    }
    capture::Channel Channel(int number) { return ChannelOf(*form, number); }
};

TEST_F(CameraSources, ARepeatedSetupBringsBackTheChosenSourceAndCancelKeepsIt) {
    source_dialog.answer = kYard;
    form->Button1->Click();
    ASSERT_EQ(Window(CaptureWnd1).Choice().location, kYard.location);
    const auto made = sources.made.size();

    source_dialog.answer.reset();  // the user only looks, then cancels
    form->Button1->Click();
    EXPECT_EQ(Window(CaptureWnd1).Choice().location, kYard.location);
    ASSERT_EQ(source_dialog.shown.size(), 2u);
    EXPECT_EQ(source_dialog.shown[1].kind, SourceChoice::Kind::File);
    EXPECT_EQ(source_dialog.shown[1].location, kYard.location);
    // The same source went on running through the setup: nothing was opened again.
    EXPECT_EQ(sources.made.size(), made);
    Advance(5000);
    EXPECT_EQ(Window(CaptureWnd1).Choice().location, kYard.location);

    // OK applies what the dialog shows, and that is what the next setup brings back.
    source_dialog.answer = kGate;
    form->Button1->Click();
    source_dialog.answer.reset();
    form->Button1->Click();
    EXPECT_EQ(Window(CaptureWnd1).Choice().location, kGate.location);
    EXPECT_EQ(source_dialog.shown.back().location, kGate.location);
    // Channel 2 keeps a choice of its own: it starts from the default.
    form->Button4->Click();
    EXPECT_EQ(Window(CaptureWnd2).Choice().kind, SourceChoice::Kind::TestScene);
    EXPECT_EQ(source_dialog.shown.back().kind, SourceChoice::Kind::TestScene);
}

TEST_F(CameraSources, UntilTheUserPicksOneTheDefaultFollowsTheCamerasPresent) {
    form->Button1->Click();
    EXPECT_EQ(Window(CaptureWnd1).Choice().kind, SourceChoice::Kind::TestScene);
    sources.cameras = {kUsbCamera};  // plugged in later
    form->Button1->Click();
    EXPECT_EQ(Window(CaptureWnd1).Choice().location, kUsbCamera.location);
}

TEST_F(CameraSources, OneCameraServesBothChannelsThroughOneOpening) {
    sources.cameras = {kUsbCamera};
    form->Button1->Click();
    form->Button4->Click();
    ASSERT_EQ(Window(CaptureWnd1).Choice().location, kUsbCamera.location);
    ASSERT_EQ(Window(CaptureWnd2).Choice().location, kUsbCamera.location);
    EXPECT_EQ(sources.made.size(), 1u);
    EXPECT_EQ(capture.Shared().Running(), 1);

    // Both windows grab and save on their own, from the one camera.
    TBitmap one;
    TBitmap two;
    capture::TakeSnapshot(Channel(1), one, windows);
    capture::TakeSnapshot(Channel(2), two, windows);
    ASSERT_EQ(one.Width(), 320);
    ASSERT_EQ(two.Width(), 320);
    EXPECT_EQ(ReadAll("place1.bmp"), ReadAll("place2.bmp"));

    // Closing one keeps the other live.
    capture.DestroyCaptureWindow(CaptureWnd1);
    Advance(5000);
    EXPECT_EQ(capture.Shared().Running(), 1);
    fs::remove("place2.bmp");
    capture::TakeSnapshot(Channel(2), two, windows);
    EXPECT_TRUE(fs::exists("place2.bmp"));
    EXPECT_EQ(sources.made.size(), 1u);

    // Once the last window lets go the camera is closed.
    capture.DestroyCaptureWindow(CaptureWnd2);
    Advance(kSourceLingerMs + 30);
    EXPECT_EQ(capture.Shared().Running(), 0);
}

TEST_F(CameraSources, DifferentSourcesAndTheTwoTestScenesAreNotShared) {
    form->Button1->Click();
    form->Button4->Click();
    EXPECT_EQ(sources.made.size(), 2u);  // a scene for each window
    source_dialog.answer = kYard;
    form->Button4->Click();
    source_dialog.answer = kGate;
    form->Button1->Click();
    Advance(kSourceLingerMs + 30);
    EXPECT_EQ(capture.Shared().Running(), 2);
}

// A save is only ever of the frame that the grab before it took: after a failed grab, or to a
// window that lost its camera or was disconnected, the file keeps its bytes and its time.
TEST_F(CameraSources, ASaveWithoutAFreshGrabLeavesTheFileAlone) {
    form->Button1->Click();
    const WindowHandle h = CaptureWnd1;
    const LPARAM name = reinterpret_cast<LPARAM>("place1.bmp");
    ASSERT_EQ(windows.SendMessageA(h, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0), 1);
    ASSERT_EQ(windows.SendMessageA(h, WM_CAP_FILE_SAVEDIBA, 0, name), 1);
    const std::string written = ReadAll("place1.bmp");
    const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time("place1.bmp", long_ago);
    const auto unchanged = [&](const char* when) {
        EXPECT_EQ(ReadAll("place1.bmp"), written) << when;
        EXPECT_EQ(fs::last_write_time("place1.bmp"), long_ago) << when;
    };

    sources.live = false;  // the camera is lost: the grab fails, the save writes nothing
    EXPECT_EQ(windows.SendMessageA(h, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0), 0);
    EXPECT_EQ(windows.SendMessageA(h, WM_CAP_FILE_SAVEDIBA, 0, name), 0);
    unchanged("after a failed grab");

    sources.live = true;
    ASSERT_EQ(windows.SendMessageA(h, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0), 1);
    sources.live = false;  // lost between the grab and the save
    EXPECT_EQ(windows.SendMessageA(h, WM_CAP_FILE_SAVEDIBA, 0, name), 0);
    unchanged("to a window whose camera was lost after the grab");

    sources.live = true;
    ASSERT_EQ(windows.SendMessageA(h, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0), 1);
    ASSERT_EQ(windows.SendMessageA(h, WM_CAP_DRIVER_DISCONNECT, 0, 0), 1);
    EXPECT_EQ(windows.SendMessageA(h, WM_CAP_FILE_SAVEDIBA, 0, name), 0);
    unchanged("to a disconnected window");
}

}  // namespace
