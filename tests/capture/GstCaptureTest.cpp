// A capture window on a real GStreamer pipeline: frames arrive on GStreamer's threads, and a
// grab and a save give a snapshot file that loads as a 320 x 240 picture.
#include <gtest/gtest.h>

#include <gst/gst.h>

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
#include "platform/video/GstInit.h"
#include "platform/video/GstSource.h"
#include "platform/video/SourceChoice.h"
#include "platform/core/ThreadReaper.h"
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

namespace {

// A short clip of the test pattern, written by a pipeline of the test's own; empty when it
// could not be made.
std::string MakeClip(const std::filesystem::path& file) {
    EnsureGstInitialized();
    GError* error = nullptr;
    const std::string launch = "videotestsrc num-buffers=30 ! video/x-raw,width=320,height=240,framerate=30/1 ! "
                               "jpegenc ! avimux ! filesink location=\"" + file.string() + "\"";
    GstElement* pipeline = gst_parse_launch(launch.c_str(), &error);
    if (pipeline == nullptr) {
        g_clear_error(&error);
        return {};
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* end = gst_bus_timed_pop_filtered(bus, 10 * GST_SECOND,
                                                 static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool made = end != nullptr && GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS;
    if (end != nullptr) gst_message_unref(end);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return made ? file.string() : std::string();
}

// The real sources; those of files counted as they are made.
class CountingProvider final : public SourceProvider {
public:
    std::vector<SourceChoice> Cameras() override { return {}; }
    bool CamerasListed() override { return true; }
    void ListCameras(std::function<void()> listed) override { listed(); }
    std::unique_ptr<FrameSource> Make(const SourceChoice& choice, int scene_index) override {
        if (choice.kind == SourceChoice::Kind::File) ++files_made;
        return MakeSource(choice, scene_index, [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        }, &reaper);
    }
    int files_made = 0;
    ThreadReaper reaper;
};

// The size chosen again in the dialog for the file a window already plays reaches its frames:
// the same source rebuilds its pipeline at that size.
TEST(GstCapture, ANewSizeForTheSourceShownReachesItsFrames) {
    const auto dir = std::filesystem::temp_directory_path() / "changecam-gst-size";
    std::filesystem::create_directories(dir);
    const std::string clip = MakeClip(dir / "clip.avi");
    ASSERT_FALSE(clip.empty()) << "could not make a test clip";
    VirtualTimerHost timers;
    WindowRegistry windows;
    CountingProvider sources;
    testing_support::ScriptedSourceDialog dialog;
    CaptureService capture(timers, windows, sources, dialog);
    QWidget panel;
    CaptureWindow window(capture, "My Capture Window", 0, &panel);
    ASSERT_EQ(windows.SendMessageA(window.Handle(), WM_CAP_DRIVER_CONNECT, 0, 0), 1);
    const auto grabbed_at = [&](int width, int height) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 15000) {
            if (windows.SendMessageA(window.Handle(), WM_CAP_GRAB_FRAME_NOSTOP, 0, 0) == 1 &&
                window.FrameBuffer()->width == width && window.FrameBuffer()->height == height) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    };
    for (const auto& [width, height] : {std::pair{320, 240}, std::pair{640, 480}, std::pair{200, 150}}) {
        SCOPED_TRACE(::testing::Message() << width << " x " << height);
        dialog.answer = SourceChoice{SourceChoice::Kind::File, clip, clip, width, height};
        ASSERT_EQ(windows.SendMessageA(window.Handle(), WM_CAP_DLG_VIDEOSOURCE, 0, 0), 1);
        EXPECT_TRUE(grabbed_at(width, height)) << "no frame of the size asked within 15 s";
    }
    EXPECT_EQ(sources.files_made, 1) << "the file's source is kept, at each new size";
    windows.SendMessageA(window.Handle(), WM_CAP_DRIVER_DISCONNECT, 0, 0);
    timers.Advance(kSourceLingerMs + 10);
    std::filesystem::remove_all(dir);
}

}  // namespace
