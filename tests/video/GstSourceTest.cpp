// These tests run real GStreamer pipelines, which work on threads of their own: they wait
// for frames in real time, polling with a bounded deadline. Everything the source decides
// by time (lost after 3 s, pauses between reconnects) runs on a virtual clock.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <gst/gst.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/video/GstInit.h"
#include "platform/video/GstSource.h"
#include "platform/video/ProblemText.h"
#include "platform/video/SourceChoice.h"

// POSIX leaves it to the program to declare this variable. It hands the test's own environment to
// the gst-launch-1.0 child.
extern char** environ;

namespace platform {
namespace {

using namespace std::chrono_literals;

// Measures real time, not the virtual clock. The condition is tried about every 10 ms and so may
// run many times. The extra call after the deadline catches a condition that came true during the
// last sleep.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return done();
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A TCP port on loopback: `listening` accepts connections into the backlog and never
// answers, like a hung camera; otherwise nothing listens there.
class LoopbackPort {
public:
    explicit LoopbackPort(bool listening) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        auto* raw = reinterpret_cast<sockaddr*>(&address);
        // The address still has port 0 at bind, which makes the kernel pick a free port, and
        // getsockname then reads back which one. If a step fails, port_ stays 0, and the tests
        // assert that it is not.
        if (fd_ < 0 || bind(fd_, raw, length) != 0 || getsockname(fd_, raw, &length) != 0) return;
        port_ = ntohs(address.sin_port);
        if (listening) {
            // The kernel completes connections into the backlog without any accept call, so a
            // client believes it is connected and then waits for data that never comes.
            listen(fd_, 8);
        } else {
            // The number stays in port_ after the socket is closed, and a connection to it is then
            // refused at once.
            close(fd_);
            fd_ = -1;
        }
    }
    ~LoopbackPort() {
        if (fd_ >= 0) close(fd_);
    }
    // The object owns its descriptor, and a copy would close the same one twice.
    LoopbackPort(const LoopbackPort&) = delete;
    LoopbackPort& operator=(const LoopbackPort&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// The frame's pixels as another process sees them: the frame's memory file mapped afresh, read
// at the frame's offset. Empty when the frame lies in no such file.
std::vector<std::uint8_t> PixelsThroughTheFile(const Frame& frame) {
    if (frame.mappable == nullptr) return {};
    const std::size_t bytes = frame.stride * static_cast<std::size_t>(frame.height);
    // The last row must end inside the file. A 320 x 240 frame with 4 bytes a pixel and no padding
    // takes 1280 * 240 = 307,200 bytes after its offset.
    EXPECT_LE(frame.mappable_offset + bytes, frame.mappable->bytes);
    // Maps the file from its start because mmap accepts only page-aligned offsets, while a frame
    // may begin anywhere. The frame's offset is added to the pointer afterwards.
    void* mapped = mmap(nullptr, frame.mappable->bytes, PROT_READ, MAP_SHARED, frame.mappable->fd, 0);
    if (mapped == MAP_FAILED) return {};
    const auto* at = static_cast<const std::uint8_t*>(mapped) + frame.mappable_offset;
    // Copied out, because the mapping is gone when the function returns.
    std::vector<std::uint8_t> pixels(at, at + bytes);
    munmap(mapped, frame.mappable->bytes);
    return pixels;
}

// A failed ASSERT here leaves this helper but not the test that called it. The size check comes
// before memcmp, so the empty result of a failed mapping is never compared byte by byte.
void ExpectSameThroughTheFile(const Frame& frame) {
    ASSERT_NE(frame.mappable, nullptr) << "the frame lies in no memory file the display server could map";
    const std::vector<std::uint8_t> seen = PixelsThroughTheFile(frame);
    ASSERT_EQ(seen.size(), frame.stride * static_cast<std::size_t>(frame.height));
    EXPECT_EQ(std::memcmp(seen.data(), frame.Pixels(), seen.size()), 0) << "the file holds other pixels than the frame";
}

class GstSourceTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureGstInitialized(); }

    // The function reads `now` afresh at each call, so a test makes time pass for the source by
    // adding to that field. It holds a pointer to the fixture and must not be used after it.
    std::function<std::int64_t()> Clock() {
        return [this] { return now; };
    }

    // Polls Status() until the attempt in progress has reported something.
    SourceStatus SettledStatus(FrameSource& source) {
        // If nothing is reported in time, the last status is returned with its waiting text, and
        // the caller's own checks then fail and show it.
        SourceStatus status;
        WaitFor([&] {
            status = source.Status();
            return status.live || !Contains(status.problem, "Waiting for the first frame");
        });
        return status;
    }

    std::int64_t now = 100000;
};

TEST_F(GstSourceTest, TestPatternDeliversFramesOfTheAskedSize) {
    for (const auto& [width, height] : {std::pair{320, 240}, std::pair{160, 120}}) {
        SCOPED_TRACE(width);
        const auto source = MakeTestPatternSource(width, height, Clock());
        source->Start();
        ASSERT_TRUE(WaitFor([&] { return source->Latest() != nullptr; }));
        const auto frame = source->Latest();
        EXPECT_EQ(frame->width, width);
        EXPECT_EQ(frame->height, height);
        ASSERT_TRUE(frame->Whole());
        EXPECT_NE(frame->borrowed, nullptr) << "a frame in plain memory reaches the window without a copy";
        ExpectSameThroughTheFile(*frame);
        // The second colour bar is yellow: red and green high, blue low, in B,G,R,x order.
        const std::uint8_t* yellow = frame->At(width / 7 + width / 14, 0);
        // At width 320 a bar is 45 pixels wide and the sample is taken at 45 + 22 = 67, about the
        // middle of the second bar. At width 160 it is 22 + 11 = 33. Keeping away from the edges
        // avoids blended colours.
        EXPECT_LT(yellow[0], 40);
        EXPECT_GT(yellow[1], 150);
        EXPECT_GT(yellow[2], 150);
        const SourceStatus status = source->Status();
        EXPECT_TRUE(status.live);
        EXPECT_TRUE(status.problem.empty());
        // The virtual clock stands still in this test, so the frame has no age.
        EXPECT_EQ(status.ms_since_last_frame, 0);
        source->Stop();
        EXPECT_EQ(source->Latest(), frame) << "the last frame stays after Stop";
    }
}

TEST_F(GstSourceTest, ListenersAreToldOfEachNewFrameOnTheSourcesThreadUntilTheyStop) {
    const auto source = MakeTestPatternSource(160, 120, Clock());
    std::mutex m;
    std::vector<std::uint64_t> told;
    bool on_this_thread = false;
    const std::thread::id here = std::this_thread::get_id();
    // The listener runs on another thread while the test reads the same variables, so both sides
    // take m. The thread flag is sticky: one call on the test's own thread is enough to fail the
    // check at the end.
    const FrameListeners::Id id = source->Listen([&](const std::shared_ptr<const Frame>& frame) {
        const std::lock_guard lock(m);
        told.push_back(frame->sequence);
        on_this_thread = on_this_thread || std::this_thread::get_id() == here;
    });
    // 0 is not a valid id.
    ASSERT_NE(id, 0U);
    const auto count = [&] {
        const std::lock_guard lock(m);
        return told.size();
    };
    source->Start();
    ASSERT_TRUE(WaitFor([&] { return count() >= 5; }));
    source->StopListening(id);
    // The count is taken after StopListening has returned. The source then has to produce at least
    // four more frames before the counts are compared, so a late call would have had time to show.
    const std::size_t at_stop = count();
    const auto newest = source->Latest();
    ASSERT_TRUE(WaitFor([&] { return source->Latest()->sequence > newest->sequence + 3; }));
    // The checks below read the list directly and need the lock. They cannot use count(), which
    // would lock the same mutex again.
    const std::lock_guard lock(m);
    EXPECT_EQ(told.size(), at_stop) << "told after StopListening returned";
    EXPECT_FALSE(on_this_thread);
    // Each frame once, in order, with no frame of the source left out.
    for (std::size_t i = 1; i < told.size(); ++i) EXPECT_EQ(told[i], told[i - 1] + 1);
    // The newest frame was fetched after the last call to the listener, so it can be the same
    // frame or a later one, but not an older one.
    EXPECT_GE(newest->sequence, told.back()) << "told of a frame that Latest() did not hand out";
}

TEST_F(GstSourceTest, FileLoopsAtItsOwnPace) {
    if (gst_element_factory_find("jpegenc") == nullptr ||
        gst_element_factory_find("avimux") == nullptr) {
        GTEST_SKIP() << "jpegenc or avimux missing: cannot make a test clip";
    }
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / "changecam-video-file";
    std::filesystem::create_directories(dir);
    const std::string clip = (dir / "clip.avi").string();
    // With an old clip out of the way, the existence check after the child has ended shows that
    // this run wrote the file.
    std::filesystem::remove(clip);
    const std::string location = "location=" + clip;
    std::vector<std::string> args = {"gst-launch-1.0", "-q", "videotestsrc", "num-buffers=15",
                                     "!", "video/x-raw,width=320,height=240,framerate=30/1",
                                     "!", "jpegenc", "!", "avimux", "!", "filesink", location};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change before the spawn. No shell is
    // involved, so each "!" is passed as it stands, and a null pointer ends the list.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    int exit_status = 0;
    // Starting the child, waiting for it and a zero exit status are checked in that order. waitpid
    // also makes sure the clip is finished before the source opens it.
    if (posix_spawnp(&child, "gst-launch-1.0", nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(child, &exit_status, 0) != child || exit_status != 0 ||
        !std::filesystem::exists(clip)) {
        GTEST_SKIP() << "gst-launch-1.0 could not make a test clip";
    }

    SourceChoice choice;
    choice.kind = SourceChoice::Kind::File;
    choice.location = clip;
    const auto source = MakeSource(choice, 0, Clock());
    EXPECT_EQ(source->Description(), clip);
    const auto started = std::chrono::steady_clock::now();
    source->Start();
    // 15 frames in the file: frame 40 means it went round twice.
    ASSERT_TRUE(WaitFor([&] {
        const auto frame = source->Latest();
        // Numbering carries on when the file starts over: frames 1 to 15 are the first round, 16
        // to 30 the second, and 40 is the tenth frame of the third.
        return frame != nullptr && frame->sequence >= 40;
    }));
    const auto elapsed = std::chrono::steady_clock::now() - started;
    // Frame 40 comes 39 intervals after the first, about 1300 ms at 30 per second, so the limit
    // leaves some slack. Without pacing the clip would run through much faster.
    EXPECT_GE(elapsed, 1000ms) << "40 frames at 30 per second take over a second when synced";
    EXPECT_EQ(source->Latest()->width, 320);
    // Decoded, then converted straight into memory the display server can map.
    ExpectSameThroughTheFile(*source->Latest());
    EXPECT_TRUE(source->Status().live);
    source->Stop();
    std::filesystem::remove_all(dir);
}

TEST_F(GstSourceTest, MissingFileIsLostAndRetriedWithPauses) {
    PipelineSpec order;
    order.input = PipelineSpec::Input::File;
    order.location = "/nonexistent/changecam/clip.avi";
    GstSource source(order, order.location, Clock());
    source.Start();
    SourceStatus status = SettledStatus(source);
    EXPECT_FALSE(status.live);
    EXPECT_EQ(status.problem, order.location + ": The file does not exist");
    EXPECT_EQ(source.Latest(), nullptr);
    EXPECT_EQ(source.Reconnects(), 0);
    // The first pause is 1000 ms from the moment the loss was seen: at 999 ms nothing happens, one
    // more starts the retry. Status() is called for its effect here, since it is the call that
    // moves the reconnecting on.
    now += 999;
    source.Status();
    EXPECT_EQ(source.Reconnects(), 0);
    now += 1;
    source.Status();
    EXPECT_EQ(source.Reconnects(), 1);
    // Whether the retry's failure shows before or at its 10 s limit, the next pause (2 s)
    // is over 12 s after the retry.
    now += 10000;
    status = source.Status();
    EXPECT_FALSE(status.live);
    // No frame has ever arrived, so the time counts from Start: 1000 ms of pause plus the 10,000
    // ms just added. The retry does not set it back.
    EXPECT_EQ(status.ms_since_last_frame, 11000);
    EXPECT_TRUE(Contains(status.problem, order.location + ": ")) << status.problem;
    // The second pause runs from the Status() call at 11,000 ms, so the next retry is due at
    // 13,000 ms.
    now += 1999;
    source.Status();
    EXPECT_EQ(source.Reconnects(), 1);
    now += 1;
    source.Status();
    EXPECT_EQ(source.Reconnects(), 2);
    EXPECT_EQ(source.Latest(), nullptr);
}

TEST_F(GstSourceTest, CredentialsNeverShowInTexts) {
    const LoopbackPort closed(false);
    ASSERT_NE(closed.port(), 0);
    // Both schemes take a login in the address, and each must show it as admin:***@ with the host
    // still readable.
    for (const std::string scheme : {"http", "rtsp"}) {
        SCOPED_TRACE(scheme);
        SourceChoice choice;
        choice.kind = SourceChoice::Kind::Url;
        choice.location = scheme + "://admin:hunter2@127.0.0.1:" + std::to_string(closed.port()) + "/video";
        const auto source = MakeSource(choice, 0, Clock());
        EXPECT_FALSE(Contains(source->Description(), "hunter2"));
        EXPECT_TRUE(Contains(source->Description(), "admin:***@127.0.0.1")) << source->Description();
        source->Start();
        const SourceStatus status = SettledStatus(*source);
        EXPECT_FALSE(status.live);
        EXPECT_FALSE(Contains(status.problem, "Waiting")) << "the refusal was reported: " << status.problem;
        EXPECT_TRUE(Contains(status.problem, kServerUnreachable)) << status.problem;
        // The problem text is put together apart from the description, so the password is looked
        // for in both.
        EXPECT_FALSE(Contains(status.problem, "hunter2")) << status.problem;
        source->Stop();
    }
}

// A network camera that accepts the connection and then sends nothing.
TEST_F(GstSourceTest, HungCameraIsLostAfterTenSecondsAndRetried) {
    const LoopbackPort hung(true);
    ASSERT_NE(hung.port(), 0);
    PipelineSpec order;
    order.input = PipelineSpec::Input::Url;
    order.location = "http://127.0.0.1:" + std::to_string(hung.port()) + "/video.mjpg";
    GstSource source(order, "Door camera", Clock());
    source.Start();
    // One millisecond short of the limit for a first frame. The open connection alone does not
    // make the source live.
    now += 9999;
    SourceStatus status = source.Status();
    EXPECT_FALSE(status.live);
    // Problems start with the description given to the source, here a plain name and not its
    // address.
    EXPECT_EQ(status.problem, "Door camera: Waiting for the first frame");
    now += 1;
    status = source.Status();
    EXPECT_FALSE(status.live);
    EXPECT_EQ(status.problem, "Door camera: No new frame for 10 seconds");
    // Counts from Start, as no frame has come.
    EXPECT_EQ(status.ms_since_last_frame, 10000);
    now += 1000;
    source.Status();
    EXPECT_EQ(source.Reconnects(), 1);
    source.Stop();  // must not hang on the silent connection
}

TEST_F(GstSourceTest, EndOfStreamIsLostThenFramesReturnByThemselves) {
    // The pattern ends by itself after 60 frames, about two seconds at 30 per second.
    const auto source = MakeTestPatternSource(320, 240, Clock(), 60);
    source->Start();
    SourceStatus status;
    ASSERT_TRUE(WaitFor([&] {
        status = source->Status();
        return Contains(status.problem, "End of stream");
    }));
    EXPECT_FALSE(status.live);
    const auto last = source->Latest();
    ASSERT_NE(last, nullptr);
    // Numbers start at 1, so the sixtieth and last frame is number 60.
    EXPECT_EQ(last->sequence, 60U);
    EXPECT_EQ(source->Latest(), last) << "grabs give the last frame unchanged";
    // Passes the first pause, so that the next Status() call starts the retry. The polling below
    // then both triggers it and waits for its first frame.
    now += 1000;
    ASSERT_TRUE(WaitFor([&] { return source->Status().live; }));
    EXPECT_EQ(source->Reconnects(), 1);
    // A reconnect does not restart the numbering, so a reader that remembers the last number it
    // saw still notices the new frames.
    EXPECT_GT(source->Latest()->sequence, 60U);
}

}  // namespace
}  // namespace platform
