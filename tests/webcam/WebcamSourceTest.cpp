// Cameras on a real driver: the kernel's virtual webcams (vivid), inside the bench's virtual
// machine. These run the program's own camera sources in real time and poll with bounded
// deadlines; the driver's own controls unplug a camera and inject its faults.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/video/SourceChoice.h"
#include "platform/video/ThreadReaper.h"
#include "tests/webcam/Vivid.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        if (done()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return done();
}

SourceChoice Camera(const std::string& node, int width = 320, int height = 240) {
    SourceChoice choice;
    choice.kind = SourceChoice::Kind::Camera;
    choice.location = node;
    choice.label = "Camera: vivid";
    choice.width = width;
    choice.height = height;
    return choice;
}

// A frame newer than `after` (by its address: each frame is a new object).
bool NewFrame(FrameSource& source, const Frame* after) {
    const auto frame = source.Latest();
    return frame != nullptr && frame.get() != after && source.Status().live;
}

long OpenOn(const std::string& node) {
    const auto nodes = webcam::OpenVideoNodes(getpid());
    return std::count(nodes.begin(), nodes.end(), node);
}

class WebcamSource : public ::testing::Test {
protected:
    void TearDown() override {
        source.reset();
        reaper.FinishBy(Clock::now() + 5s);
    }
    void Open(const SourceChoice& choice) {
        source = MakeSource(choice, 0, NowMs, &reaper);
        source->Start();
    }
    ThreadReaper reaper{5000ms};
    std::unique_ptr<FrameSource> source;
};

TEST_F(WebcamSource, AnUnpluggedCameraIsSaidSoLetGoAndTakenAgainWhenItIsBack) {
    Open(Camera("/dev/video0"));
    ASSERT_TRUE(WaitFor([&] { return NewFrame(*source, nullptr); }, 20s)) << source->Status().problem;
    EXPECT_GE(OpenOn("/dev/video0"), 1);

    std::string why;
    ASSERT_TRUE(webcam::SetControl("/dev/video0", "disconnect", 1, &why)) << why;
    const auto unplugged = Clock::now();
    ASSERT_TRUE(WaitFor([&] { return !source->Status().live; }, 3s)) << "still live 3 s after the unplug";
    EXPECT_EQ(source->Status().problem, "Camera: vivid: The camera was unplugged");
    // vivid brings the camera back only once nobody holds the dead node.
    EXPECT_TRUE(WaitFor([&] { return OpenOn("/dev/video0") == 0; }, 3s))
        << OpenOn("/dev/video0") << " handles still open on the unplugged camera";

    const Frame* last = source->Latest().get();
    EXPECT_TRUE(WaitFor([&] { return NewFrame(*source, last); }, 8s))
        << "no picture "
        << std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - unplugged).count()
        << " s after the unplug: " << source->Status().problem;
}

}  // namespace
}  // namespace platform
