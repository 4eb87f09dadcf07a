// Whatever a camera or file sends, the source's memory stays bounded, the panel says what is
// wrong in words, and the picture comes back by itself once the source is good again. The
// servers of the tests' own misbehave on purpose; the files are made here, small and short.
#include <gtest/gtest.h>

#include <cstdlib>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/video/GstInit.h"
#include "platform/video/PictureLimit.h"
#include "platform/video/ProblemText.h"
#include "tests/video/NetworkFixtures.h"

extern char** environ;

namespace platform {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryMeasurable = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMemoryMeasurable = false;
#else
constexpr bool kMemoryMeasurable = true;
#endif
#else
constexpr bool kMemoryMeasurable = true;
#endif

// The goal is under 300 MB for the whole program with one source; this process without the
// source is well under 100 MB.
constexpr long kLargestGrowthMb = 200;

long ReadStatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    }
    return -1;
}

// This process's peak resident memory from the moment it is made on: the kernel's high-water
// mark, reset first, since the tests before may have peaked higher.
class PeakMemory {
public:
    PeakMemory() {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
        clear.close();
        reset_ = clear.good();
        start_kb_ = ReadStatusKb("VmRSS:");
    }
    bool reset() const { return reset_; }
    long GrowthMb() const { return (ReadStatusKb("VmHWM:") - start_kb_) / 1024; }
    long PeakMb() const { return ReadStatusKb("VmHWM:") / 1024; }

private:
    bool reset_ = false;
    long start_kb_ = 0;
};

void ExpectBounded(const PeakMemory& peak, const std::string& what) {
    const long growth = peak.GrowthMb();
    std::printf("[ memory   ] %s: peak RSS %ld MB, %ld MB above the start\n", what.c_str(),
                peak.PeakMb(), growth);
    ::testing::Test::RecordProperty("peak_rss_mb", std::to_string(peak.PeakMb()));
    if (!kMemoryMeasurable) return;  // the sanitizer's own bookkeeping dwarfs the figure
    ASSERT_TRUE(peak.reset()) << "cannot reset the peak memory mark";
    EXPECT_LT(growth, kLargestGrowthMb) << what;
}

// Waits, bounded, until the status says problem; the source shows no picture all the while.
void ExpectProblem(WatchedSource& watched, const std::string& problem) {
    SourceStatus status;
    bool shown = false;
    const auto deadline = Clock::now() + 20s;
    do {
        std::this_thread::sleep_for(20ms);
        status = watched.Status();
        shown = shown || watched.source().Latest() != nullptr;
    } while (!Contains(status.problem, problem) && Clock::now() < deadline);
    EXPECT_FALSE(shown) << "a picture shown from a refused source";
    EXPECT_FALSE(status.live);
    EXPECT_TRUE(Contains(status.problem, problem)) << status.problem;
}

// Two more attempts under the same misbehaviour, each refused in the same words.
void ExpectRefusedAgain(WatchedSource& watched, const std::string& problem) {
    const int first = watched.Reconnects();
    const auto deadline = Clock::now() + 15s;
    bool shown = false;
    while (watched.Reconnects() < first + 2 && Clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
        watched.Status();
        shown = shown || watched.source().Latest() != nullptr;
    }
    EXPECT_FALSE(shown) << "a picture shown from a refused source";
    EXPECT_GE(watched.Reconnects(), first + 2);
    ExpectProblem(watched, problem);
}

void ExpectPictureBack(WatchedSource& watched) {
    const std::int64_t back_ms = watched.MsUntil(true, 15s);
    ASSERT_GE(back_ms, 0) << "no picture once the source was good again";
    EXPECT_LT(back_ms, 8000);
    EXPECT_EQ(watched.source().Latest()->width, 320);
    EXPECT_EQ(watched.source().Latest()->height, 240);
}

class BoundedMemoryTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureGstInitialized(); }
};

struct Misbehaviour {
    const char* what;
    std::vector<std::string> options;
    const char* problem;
};

std::vector<std::string> With(std::vector<std::string> options, const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

void RunMisbehaviour(TestServer& server, const std::vector<std::string>& good,
                     const std::string& scheme, const std::string& path, const Misbehaviour& m) {
    ASSERT_TRUE(server.Start());
    {
        const PeakMemory peak;
        WatchedSource watched(Url(scheme, server, path));
        ExpectProblem(watched, m.problem);
        ExpectRefusedAgain(watched, m.problem);
        ExpectBounded(peak, m.what);
        server.Kill();
        server.SetOptions(good);
        ASSERT_TRUE(server.Start());
        ExpectPictureBack(watched);
        ExpectNoPassword(watched);
    }
    server.Kill();
}

TEST_F(BoundedMemoryTest, HttpCameraGoneWrong) {
    const Misbehaviour cases[] = {
        {"part of 2 GB", {"--misbehave", "huge-length"}, kPictureWithoutEnd},
        {"part without end", {"--misbehave", "endless-part"}, kPictureWithoutEnd},
        {"part headers without end", {"--misbehave", "endless-part-head"}, kPictureWithoutEnd},
        {"response headers without end", {"--misbehave", "endless-head"}, kServerUnreachable},
        {"garbage", {"--misbehave", "garbage"}, kStreamUnplayable},
        {"16384 x 16384 JPEG", {"--declare-size", "16384x16384"}, kPictureTooLarge},
        {"65535 x 65535 JPEG", {"--declare-size", "65535x65535"}, kPictureTooLarge},
    };
    for (const Misbehaviour& m : cases) {
        SCOPED_TRACE(m.what);
        TestServer server(CHANGECAM_MJPEG_TEST_SERVER, With(MjpegOptions(), m.options));
        RunMisbehaviour(server, MjpegOptions(), "http", "/video.mjpg", m);
    }
}

TEST_F(BoundedMemoryTest, RtspServerWithAHugeDescription) {
    const Misbehaviour m{"SDP of 300 MB", {"--sdp-bytes", "300000000"}, kDescriptionTooLarge};
    // A scheme in capitals is the same camera URL.
    for (const char* scheme : {"rtsp", "RTSP"}) {
        SCOPED_TRACE(scheme);
        TestServer server(CHANGECAM_RTSP_TEST_SERVER, With(RtspOptions("any"), m.options));
        RunMisbehaviour(server, RtspOptions("any"), scheme, "/h264", m);
    }
}

// Runs gst-launch-1.0 with args in a process of its own, so that making a large clip does not
// count against this one's memory; false when it failed.
bool Launch(std::vector<std::string> args) {
    args.insert(args.begin(), {"gst-launch-1.0", "-q"});
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    int status = 0;
    return posix_spawnp(&child, "gst-launch-1.0", nullptr, nullptr, argv.data(), environ) == 0 &&
           waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool MakeClip(const std::string& path, int width, int height) {
    return Launch({"videotestsrc", "num-buffers=3", "!",
                   "video/x-raw,width=" + std::to_string(width) + ",height=" + std::to_string(height) +
                       ",framerate=30/1",
                   "!", "x264enc", "speed-preset=ultrafast", "!", "h264parse", "!", "mp4mux", "!",
                   "filesink", "location=" + path}) &&
           std::filesystem::exists(path);
}

TEST_F(BoundedMemoryTest, EightKFileIsRefusedAndAGoodFileThereIsShown) {
    for (const char* element : {"x264enc", "mp4mux", "h264parse"}) {
        if (gst_element_factory_find(element) == nullptr) GTEST_SKIP() << element << " missing";
    }
    // A folder of this run's own: another run of the suite at the same time must not swap its
    // clip for the good one.
    std::string pattern = ::testing::TempDir() + "changecam-8k-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    const std::string clip = (dir / "clip.mp4").string();
    ASSERT_TRUE(MakeClip(clip, 7680, 4320)) << "cannot make an 8K clip";
    {
        const PeakMemory peak;
        SourceChoice choice;
        choice.kind = SourceChoice::Kind::File;
        choice.location = clip;
        WatchedSource watched(choice);
        ExpectProblem(watched, TooLargeText(7680, 4320));
        ExpectRefusedAgain(watched, kPictureTooLarge);
        ExpectBounded(peak, "7680 x 4320 H.264 file");
        // The same place now holds a clip of a size to show.
        const std::string good = (dir / "good.mp4").string();
        ASSERT_TRUE(MakeClip(good, 320, 240));
        std::filesystem::rename(good, clip);
        ExpectPictureBack(watched);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace platform
