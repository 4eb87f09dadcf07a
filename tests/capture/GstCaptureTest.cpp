// A capture window on a real GStreamer pipeline: frames arrive on GStreamer's threads, and a
// grab and a save give a snapshot file that loads as a 320 x 240 picture.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/capture/CaptureService.h"
#include "tests/support/KeepSourceDialog.h"
#include "platform/core/VirtualTimerHost.h"
#include "platform/graphics/Bitmap.h"
#include "platform/video/GstSource.h"
#include "platform/widgets/QtTimerHost.h"
#include "tests/support/MemorySources.h"
#include "tests/support/TestServer.h"

namespace {

using namespace platform;

class PatternProvider final : public SourceProvider {
public:
    std::vector<SourceChoice> Cameras() override { return {}; }
    bool CamerasListed() override { return true; }
    void ListCameras(std::function<void()> listed) override { listed(); }
    std::unique_ptr<FrameSource> Make(const SourceChoice&, int) override {
        return MakeTestPatternSource(320, 240, [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        });
    }
};

// Real threads deliver the frames, so this one test waits on real time, within a bound.
TEST(GstCapture, AGrabbedFrameIsSavedAsAValidSnapshot) {
    VirtualTimerHost timers;
    WindowRegistry windows;
    PatternProvider sources;
    KeepSourceDialog dialog;
    CaptureService capture(timers, windows, sources, dialog);
    // A parent that is no window, or a window that cannot hold children, gets no capture window.
    struct Bare final : Window {};
    Bare bare;
    const WindowHandle bare_handle = windows.Register(bare);
    EXPECT_EQ(capture.capCreateCaptureWindowA("w", WS_CHILD | WS_VISIBLE, 0, 0, 320, 240, bare_handle, 0), 0u);
    EXPECT_EQ(capture.capCreateCaptureWindowA("w", WS_CHILD | WS_VISIBLE, 0, 0, 320, 240, 0, 0), 0u);
    windows.Unregister(bare_handle);

    QWidget panel;
    const auto dir = std::filesystem::temp_directory_path() / "changecam-gst-capture";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "place1.bmp").string();
    std::filesystem::remove(file);

    CaptureWindow window(capture, "My Capture Window", 0, &panel);
    ASSERT_EQ(windows.SendMessageA(window.Handle(), WM_CAP_DRIVER_CONNECT, 0, 0), 1);
    QElapsedTimer waited;
    waited.start();
    while (windows.SendMessageA(window.Handle(), WM_CAP_GRAB_FRAME_NOSTOP, 0, 0) != 1 && waited.elapsed() < 15000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(window.FrameBuffer(), nullptr) << "no frame from videotestsrc within 15 s";
    EXPECT_EQ(windows.SendMessageA(window.Handle(), WM_CAP_FILE_SAVEDIBA, 0, reinterpret_cast<LPARAM>(file.c_str())), 1);

    TBitmap snapshot;
    snapshot.LoadFromFile(file);
    EXPECT_EQ(snapshot.Width(), 320);
    EXPECT_EQ(snapshot.Height(), 240);
    EXPECT_EQ(snapshot.PixelFormat(), TPixelFormat::pf24bit);

    // Disconnected, the window grabs nothing, and a save after that failed grab writes
    // nothing: the file keeps its bytes and its time.
    const auto read_all = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string written = read_all();
    const auto long_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(file, long_ago);
    EXPECT_EQ(windows.SendMessageA(window.Handle(), WM_CAP_DRIVER_DISCONNECT, 0, 0), 1);
    EXPECT_EQ(windows.SendMessageA(window.Handle(), WM_CAP_GRAB_FRAME_NOSTOP, 0, 0), 0);
    EXPECT_EQ(windows.SendMessageA(window.Handle(), WM_CAP_FILE_SAVEDIBA, 0, reinterpret_cast<LPARAM>(file.c_str())), 0);
    EXPECT_EQ(read_all(), written);
    EXPECT_EQ(std::filesystem::last_write_time(file), long_ago);
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// Two channels on one network camera, as the program runs them: one connection to the camera
// serves both windows, and each window still grabs and saves on its own.
TEST(GstCapture, TwoWindowsOnOneUrlMakeOneConnection) {
    testing_support::TestServer server(CHANGECAM_MJPEG_TEST_SERVER, {"--user", "watch", "--password", "s3cret"});
    ASSERT_TRUE(server.Start());
    QtTimerHost timers;
    WindowRegistry windows;
    GstSourceProvider sources(timers);
    testing_support::ScriptedSourceDialog dialog;
    dialog.answer = SourceChoice{SourceChoice::Kind::Url,
                                 "http://watch:s3cret@127.0.0.1:" + std::to_string(server.port()) + "/video.mjpg",
                                 "camera", 320, 240};
    CaptureService capture(timers, windows, sources, dialog);
    QWidget panel;
    CaptureWindow one(capture, "My Capture Window", 0, &panel);
    CaptureWindow two(capture, "My Capture Window2", 2, &panel);
    for (CaptureWindow* window : {&one, &two}) {
        ASSERT_EQ(windows.SendMessageA(window->Handle(), WM_CAP_DRIVER_CONNECT, 0, 0), 1);
        ASSERT_EQ(windows.SendMessageA(window->Handle(), WM_CAP_DLG_VIDEOSOURCE, 0, 0), 1);
    }
    QElapsedTimer waited;
    waited.start();
    const auto grabbed = [&](CaptureWindow& window) {
        return windows.SendMessageA(window.Handle(), WM_CAP_GRAB_FRAME_NOSTOP, 0, 0) == 1;
    };
    while (!(grabbed(one) && grabbed(two)) && waited.elapsed() < 15000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_NE(one.FrameBuffer(), nullptr) << "no frame within 15 s";
    ASSERT_NE(two.FrameBuffer(), nullptr) << "no frame within 15 s";
    EXPECT_EQ(server.Count("connection"), 1);
    EXPECT_EQ(server.Count("stream"), 1);
}

}  // namespace
