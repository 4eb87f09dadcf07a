// The frame size chosen in the source dialog, through the real capture windows, on virtual time,
// with a camera that behaves as a V4L2 device does: it has one opening at a time, a stopped
// source lets go of it only once its teardown has run in the background, and an opening tried
// before then is refused as busy.
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <vector>

#include "platform/capture/CaptureService.h"
#include "platform/core/VirtualTimerHost.h"
#include "platform/video/ProblemText.h"
#include "tests/support/MemorySources.h"

namespace {

using namespace platform;

// How long a stopped camera source takes to close the device in the background.
constexpr std::uint32_t kTeardownMs = 400;

struct Device {
    bool held = false;
    int openings = 0;
    int refused_busy = 0;
    int resizes = 0;
};

// Frames of the size asked, each pixel's green the column's place across the frame (0 at the
// left, 255 at the right), whatever the size: a picture scaled from another size looks the same.
std::shared_ptr<Frame> Picture(int width, int height, std::uint64_t sequence) {
    auto frame = std::make_shared<Frame>(SolidFrame(width, height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) frame->MutableAt(x, y)[1] = static_cast<std::uint8_t>(x * 255 / (width - 1));
    }
    frame->sequence = sequence;
    return frame;
}

class CameraSource final : public FrameSource {
public:
    CameraSource(Device& device, TimerHost& timers, int width, int height)
        : device_(device), timers_(timers), width_(width), height_(height) {}
    ~CameraSource() override { Stop(); }

    void Start() override {
        if (running_) return;
        running_ = true;
        Open();
    }
    void Stop() override {
        if (!running_) return;
        running_ = false;
        if (!open_) return;
        open_ = false;
        // As the reaper does: the device is closed a while later, on another thread.
        Device& device = device_;
        TimerHost& timers = timers_;
        auto done = std::make_shared<TimerHost::TimerId>();
        *done = timers_.Arm(kTeardownMs, [&device, &timers, done] {
            device.held = false;
            timers.Disarm(*done);
        });
    }
    // In place, as GstSource does it: the one worker closes the device, then opens it again.
    bool Resize(int width, int height) override {
        width_ = width;
        height_ = height;
        ++device_.resizes;
        return true;
    }
    std::shared_ptr<const Frame> Latest() override {
        if (!open_) return nullptr;
        if (!latest_ || latest_->width != width_ || latest_->height != height_) {
            latest_ = Picture(width_, height_, ++sequence_);
        }
        return latest_;
    }
    SourceStatus Status() override {
        SourceStatus status;
        status.live = open_;
        if (!open_) status.problem = busy_ ? kCameraBusy : "stopped";
        return status;
    }
    std::string Description() const override { return "camera"; }

private:
    void Open() {
        if (device_.held) {
            busy_ = true;
            ++device_.refused_busy;
            return;
        }
        device_.held = true;
        ++device_.openings;
        open_ = true;
    }

    Device& device_;
    TimerHost& timers_;
    int width_;
    int height_;
    bool running_ = false;
    bool open_ = false;
    bool busy_ = false;
    std::shared_ptr<const Frame> latest_;
    std::uint64_t sequence_ = 0;
};

class CameraProvider final : public SourceProvider {
public:
    CameraProvider(Device& device, TimerHost& timers) : device_(device), timers_(timers) {}
    std::vector<SourceChoice> Cameras() override { return {}; }
    bool CamerasListed() override { return true; }
    void ListCameras(std::function<void()> listed) override { listed(); }
    std::unique_ptr<FrameSource> Make(const SourceChoice& choice, int scene_index) override {
        // The default before a camera is chosen.
        if (choice.kind != SourceChoice::Kind::Camera) {
            return MakeSource(choice, scene_index, [this] { return timers_.NowMs(); });
        }
        ++made;
        return std::make_unique<CameraSource>(device_, timers_, choice.width, choice.height);
    }
    int made = 0;

private:
    Device& device_;
    TimerHost& timers_;
};

SourceChoice CameraAt(int width, int height) {
    return SourceChoice{SourceChoice::Kind::Camera, "/dev/v4l/by-id/usb-Cam-video-index0", "USB camera", width, height};
}

class SourceSize : public ::testing::Test {
protected:
    // A window of the channel, set up as the program does it: the earlier window of the
    // channel (if any) disconnected, a new one created, connected, previewing, and the dialog
    // answered with `answer` (nothing: Cancel).
    CaptureWindow& SetUp(int id, std::optional<SourceChoice> answer) {
        auto& slot = id == 0 ? one_ : two_;
        if (slot) windows.SendMessageA(slot->Handle(), WM_CAP_DRIVER_DISCONNECT, 0, 0);
        slot = std::make_unique<CaptureWindow>(capture, id == 0 ? "My Capture Window" : "My Capture Window2", id,
                                               &panel);
        for (const auto& [message, wparam] : {std::pair{WM_CAP_DRIVER_CONNECT, 0u}, std::pair{WM_CAP_SET_PREVIEWRATE, 30u},
                                              std::pair{WM_CAP_SET_PREVIEW, 1u}}) {
            windows.SendMessageA(slot->Handle(), message, wparam, 0);
        }
        dialog.answer = std::move(answer);
        windows.SendMessageA(slot->Handle(), WM_CAP_DLG_VIDEOSOURCE, 0, 0);
        return *slot;
    }

    // The size of what a grab of the window takes now; 0 x 0 when it takes nothing.
    std::pair<int, int> Grabbed(CaptureWindow& window) {
        if (windows.SendMessageA(window.Handle(), WM_CAP_GRAB_FRAME_NOSTOP, 0, 0) != 1) return {0, 0};
        return {window.FrameBuffer()->width, window.FrameBuffer()->height};
    }

    VirtualTimerHost timers;
    WindowRegistry windows;
    Device device;
    CameraProvider sources{device, timers};
    testing_support::ScriptedSourceDialog dialog;
    CaptureService capture{timers, windows, sources, dialog};
    QWidget panel;
    std::unique_ptr<CaptureWindow> one_;
    std::unique_ptr<CaptureWindow> two_;
};

using Size = std::pair<int, int>;

// Each setup of one channel asks the camera another size, once in the window it has and then
// in new windows, as a repeated setup makes them: each size is there at once, from the one
// opening of the camera, which is never refused as busy by a teardown of the program's own.
TEST_F(SourceSize, ALoneWindowGetsTheSizeItAsksAtOnce) {
    CaptureWindow* window = &SetUp(0, CameraAt(320, 240));
    ASSERT_EQ(Grabbed(*window), Size(320, 240));
    const Size asked[] = {{640, 480}, {640, 480}, {1280, 720}, {320, 240}};
    for (const Size& size : asked) {
        SCOPED_TRACE(::testing::Message() << size.first << " x " << size.second);
        window = &SetUp(0, CameraAt(size.first, size.second));
        EXPECT_EQ(Grabbed(*window), size);
        timers.Advance(1000);
        EXPECT_EQ(Grabbed(*window), size);
        // The next setup keeps that size (the dialog is cancelled).
        window = &SetUp(0, std::nullopt);
        timers.Advance(kSourceLingerMs + kTeardownMs);
        EXPECT_EQ(Grabbed(*window), size);
    }
    EXPECT_EQ(device.refused_busy, 0);
    EXPECT_EQ(device.openings, 1);
    EXPECT_EQ(sources.made, 1);
    EXPECT_EQ(device.resizes, 3);
}

// Two channels on the one camera, the second asking another size: each window gets its own
// size, the camera runs at the larger, and once the window that asked it goes the camera is
// back at the size the other one asks.
TEST_F(SourceSize, TwoWindowsOnOneCameraEachGetTheirSize) {
    CaptureWindow& first = SetUp(0, CameraAt(320, 240));
    CaptureWindow& second = SetUp(2, CameraAt(640, 480));
    EXPECT_EQ(Grabbed(first), Size(320, 240));
    EXPECT_EQ(Grabbed(second), Size(640, 480));
    // The smaller picture is the larger one scaled, not a part of it.
    const std::uint8_t* middle = first.FrameBuffer()->At(160, 120);
    EXPECT_NEAR(middle[1], 127, 2);
    // Column 319 of 320 is column 638 of the camera's 640.
    EXPECT_EQ(first.FrameBuffer()->At(319, 0)[1], 638 * 255 / 639);

    windows.SendMessageA(second.Handle(), WM_CAP_DRIVER_DISCONNECT, 0, 0);
    EXPECT_EQ(Grabbed(first), Size(320, 240));
    EXPECT_EQ(first.FrameBuffer()->At(319, 0)[1], 255) << "the camera's own picture, not one scaled";
    EXPECT_EQ(device.refused_busy, 0);
    EXPECT_EQ(device.openings, 1);
    EXPECT_EQ(sources.made, 1);
}

}  // namespace
