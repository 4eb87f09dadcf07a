// Cameras on a real driver: the kernel's virtual webcams (vivid), inside the bench's virtual
// machine. These run the program's own camera sources in real time and poll with bounded
// deadlines; the driver's own controls unplug a camera and inject its faults.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/video/GstInit.h"
#include "platform/video/ProblemText.h"
#include "platform/video/SourceChoice.h"
#include "platform/core/ThreadReaper.h"
#include "tests/support/ProcessCounts.h"
#include "tests/webcam/Vivid.h"

extern char** environ;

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

// The source's window looks at it a few times a second, which is when a source acts on a
// failure; a wait for what it did must look at it too.
bool Released(FrameSource& source, const std::string& node) {
    source.Status();
    return OpenOn(node) == 0;
}

// Another program streaming a camera, as a video call would.
class OtherProgram {
public:
    explicit OtherProgram(const std::string& node) {
        const std::string device = "--device=" + node;
        const char* argv[] = {"v4l2-ctl", device.c_str(), "--stream-mmap", "--stream-count=1000000", nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid_, "v4l2-ctl", &quiet, nullptr, const_cast<char* const*>(argv), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&quiet);
        // Streaming once it holds the node (a few moments later it has asked for buffers).
        WaitFor([&] { return pid_ == 0 || !webcam::OpenVideoNodes(pid_).empty(); }, 10s);
        std::this_thread::sleep_for(1s);
    }
    ~OtherProgram() { End(); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    bool Running() const { return pid_ != 0; }
    void End() {
        if (pid_ == 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
};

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
    EXPECT_TRUE(WaitFor([&] { return Released(*source, "/dev/video0"); }, 3s))
        << OpenOn("/dev/video0") << " handles still open on the unplugged camera";

    // It is back as soon as nobody holds it; within 5 s its picture shows again.
    const Frame* last = source->Latest().get();
    EXPECT_TRUE(WaitFor([&] { return NewFrame(*source, last); }, 5s))
        << "no picture "
        << std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - unplugged).count()
        << " s after the unplug: " << source->Status().problem;
}

TEST_F(WebcamSource, ACameraChosenByItsNodeIsFoundAgainUnderAnotherNode) {
    Open(Camera("/dev/video0"));
    ASSERT_TRUE(WaitFor([&] { return NewFrame(*source, nullptr); }, 20s)) << source->Status().problem;
    std::string why;
    ASSERT_TRUE(webcam::SetControl("/dev/video0", "disconnect", 1, &why)) << why;
    ASSERT_TRUE(WaitFor([&] { return Released(*source, "/dev/video0"); }, 3s))
        << OpenOn("/dev/video0") << " handles on the unplugged camera; " << source->Status().problem;
    // The driver loaded again with its cameras numbered from 4: the same two cameras, each
    // under another node, and nothing left at /dev/video0.
    ASSERT_TRUE(webcam::ReloadVivid(webcam::BenchOptions() + " vid_cap_nr=4,5", &why)) << why;
    const Frame* last = source->Latest().get();
    EXPECT_TRUE(WaitFor([&] { return NewFrame(*source, last); }, 8s)) << source->Status().problem;
    EXPECT_GE(OpenOn("/dev/video4"), 1);
    EXPECT_EQ(OpenOn("/dev/video5"), 0) << "the other camera was taken";
    source.reset();
    reaper.FinishBy(Clock::now() + 5s);
    ASSERT_TRUE(webcam::ReloadVivid(webcam::BenchOptions(), &why)) << why;
}

TEST_F(WebcamSource, ACameraBusyInAnotherProgramIsSaidSoAndTakenWhenThatProgramStops) {
    OtherProgram call("/dev/video1");
    ASSERT_TRUE(call.Running());
    Open(Camera("/dev/video1"));
    EXPECT_TRUE(WaitFor([&] { return source->Status().problem == std::string("Camera: vivid: ") + kCameraBusy; }, 15s))
        << source->Status().problem;
    EXPECT_EQ(source->Latest(), nullptr);
    call.End();
    EXPECT_TRUE(WaitFor([&] { return NewFrame(*source, nullptr); }, 8s)) << source->Status().problem;
}

// Looks at the source as its window does, for a while.
void Watch(FrameSource& source, std::chrono::milliseconds how_long) {
    WaitFor([&] {
        source.Status();
        return false;
    }, how_long);
}

// Each row: the driver faults injected, in order, while the camera streams.
struct Fault {
    const char* name;
    std::vector<std::string> controls;
};

TEST_F(WebcamSource, DriverFaultsAreRiddenOutWithoutCrashOrLeak) {
    Open(Camera("/dev/video0"));
    ASSERT_TRUE(WaitFor([&] { return NewFrame(*source, nullptr); }, 20s)) << source->Status().problem;
    const Fault faults[] = {
        {"a fatal streaming error", {"inject_fatal_streaming_error"}},
        {"a refused buffer request on the way back", {"inject_vidioc_reqbufs_error", "inject_fatal_streaming_error"}},
    };
    // What a stream holds settles once it has run for a moment (its buffers are made as they
    // are needed): the first round of faults is the baseline, and later rounds must not add.
    testing_support::ProcessCounts baseline;
    for (int round = 0; round < 3; ++round) {
        for (const Fault& fault : faults) {
            SCOPED_TRACE(std::string(fault.name) + ", round " + std::to_string(round + 1));
            for (const std::string& control : fault.controls) {
                std::string why;
                ASSERT_TRUE(webcam::SetControl("/dev/video0", control, 1, &why)) << why;
            }
            const Frame* last = source->Latest().get();
            ASSERT_TRUE(WaitFor([&] { return NewFrame(*source, last); }, 12s)) << source->Status().problem;
        }
        Watch(*source, 2s);
        if (round == 0) baseline = testing_support::ReadProcessCounts();
    }
    // A descriptor or thread of a torn-down attempt may take a moment to go.
    testing_support::ProcessCounts after;
    WaitFor([&] {
        source->Status();
        after = testing_support::ReadProcessCounts();
        return after.descriptors <= baseline.descriptors && after.threads <= baseline.threads;
    }, 5s);
    EXPECT_LE(after.descriptors, baseline.descriptors);
    EXPECT_LE(after.threads, baseline.threads);
    EXPECT_LE(OpenOn("/dev/video0"), 2) << "one stream holds the node and its buffers' duplicate";
}

// GStreamer 1.22's v4l2src keeps two exported buffers (dma-buf descriptors) of an attempt whose
// stream start the driver refused; that is its own to mend. What is ours: the picture comes
// back, and the node and the threads are let go.
TEST_F(WebcamSource, ARefusedStreamStartIsRiddenOut) {
    Open(Camera("/dev/video0"));
    ASSERT_TRUE(WaitFor([&] { return NewFrame(*source, nullptr); }, 20s)) << source->Status().problem;
    Watch(*source, 2s);
    const testing_support::ProcessCounts before = testing_support::ReadProcessCounts();
    for (const char* control : {"inject_vidioc_streamon_error", "inject_fatal_streaming_error"}) {
        std::string why;
        ASSERT_TRUE(webcam::SetControl("/dev/video0", control, 1, &why)) << why;
    }
    const Frame* last = source->Latest().get();
    ASSERT_TRUE(WaitFor([&] { return NewFrame(*source, last); }, 12s)) << source->Status().problem;
    Watch(*source, 2s);
    EXPECT_LE(testing_support::ReadProcessCounts().threads, before.threads);
    EXPECT_LE(OpenOn("/dev/video0"), 2) << "one stream holds the node and its buffers' duplicate";
}

TEST_F(WebcamSource, HalfTheBuffersDroppedTheFramesKeepComing) {
    Open(Camera("/dev/video0"));
    ASSERT_TRUE(WaitFor([&] { return NewFrame(*source, nullptr); }, 20s)) << source->Status().problem;
    std::string why;
    ASSERT_TRUE(webcam::SetControl("/dev/video0", "percentage_of_dropped_buffers", 50, &why)) << why;
    int frames = 0;
    bool always_live = true;
    const Frame* last = nullptr;
    const auto until = Clock::now() + 6s;
    while (Clock::now() < until) {
        always_live = always_live && source->Status().live;
        const auto frame = source->Latest();
        if (frame && frame.get() != last) {
            ++frames;
            last = frame.get();
        }
        std::this_thread::sleep_for(20ms);
    }
    webcam::SetControl("/dev/video0", "percentage_of_dropped_buffers", 0);
    EXPECT_TRUE(always_live) << source->Status().problem;
    EXPECT_GE(frames, 6) << "frames in 6 s with half the buffers dropped";
}

// The permission case runs in a process of a user outside the video group, which the test
// starts; the case is disabled so that only that process runs it.
TEST(WebcamPermission, DISABLED_AsAUserOutsideTheVideoGroup) {
    ASSERT_NE(getuid(), 0U) << "this case is for a user outside the video group";
    // A new user's first start scans GStreamer's plugins, which takes long in the bench.
    EnsureGstInitialized();
    ThreadReaper reaper{5000ms};
    std::unique_ptr<FrameSource> source = MakeSource(Camera("/dev/video0"), 0, NowMs, &reaper);
    source->Start();
    EXPECT_TRUE(WaitFor([&] { return source->Status().problem == std::string("Camera: vivid: ") + kCameraDenied; }, 15s))
        << source->Status().problem;
    EXPECT_EQ(source->Latest(), nullptr);
    source.reset();
    reaper.FinishBy(Clock::now() + 5s);
}

TEST(WebcamPermission, AUserOutsideTheVideoGroupIsToldTheRemedy) {
    // nobody, with no supplementary groups: /dev/video* belong to root and the video group.
    // A home of its own, for GStreamer's plugin registry.
    const int status = webcam::Shell(
        "home=$(mktemp -d) && chmod 777 \"$home\" && HOME=\"$home\" "
        "setpriv --reuid=65534 --regid=65534 --clear-groups /proc/" + std::to_string(getpid()) +
        "/exe --gtest_also_run_disabled_tests --gtest_filter=WebcamPermission.DISABLED_AsAUserOutsideTheVideoGroup");
    EXPECT_EQ(status, 0) << "the case as a user outside the video group failed (its output is above)";
}

}  // namespace
}  // namespace platform
