// A camera that cannot be reached, or that comes and goes, is connected to again and again for
// as long as the program runs: each attempt must give back everything it took. Real servers of
// the tests' own on loopback ports, the real GStreamer source, and GStreamer's leaks tracer
// counting the pipelines still alive. Every wait is bounded.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/video/GstInit.h"
#include "platform/video/GstSource.h"
#include "platform/video/ProblemText.h"
#include "tests/support/GstLiveObjects.h"
#include "tests/support/ProcessCounts.h"
#include "tests/support/TestServer.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing_support::ProcessCounts;
using testing_support::ReadProcessCounts;
using testing_support::TestServer;

constexpr const char* kUser = "admin";
constexpr const char* kPassword = "Gate7-secret";

// Some of what GStreamer and GLib keep for the whole process is made lazily and varies from run
// to run (idle threads of a pool, a resolver thread); a leak grows with every attempt instead.
constexpr int kSlack = 3;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
        .count();
}

std::unique_ptr<TestServer> Server(bool rtsp) {
    const std::vector<std::string> login{"--user", kUser, "--password", kPassword};
    if (!rtsp) return std::make_unique<TestServer>(CHANGECAM_MJPEG_TEST_SERVER, login);
    std::vector<std::string> options = login;
    options.insert(options.end(), {"--transport", "any"});
    return std::make_unique<TestServer>(CHANGECAM_RTSP_TEST_SERVER, options);
}

PipelineSpec UrlOrder(bool rtsp, const TestServer& server) {
    PipelineSpec order;
    order.input = PipelineSpec::Input::Url;
    order.location = std::string(rtsp ? "rtsp" : "http") + "://" + kUser + ":" + kPassword +
                     "@127.0.0.1:" + std::to_string(server.port()) + (rtsp ? "/h264" : "/video.mjpg");
    return order;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// Only once no pipeline runs and GStreamer's own threads have let go of theirs: the tracer's list
// takes references, and one taken to an object that another thread is finalising brings it back.
// Those threads end as they let go (a session's, a pool's), so the count of threads is waited
// on until it holds still for half a second.
int PipelinesOnceSettled() {
    int steady = 0;
    int threads = ReadProcessCounts().threads;
    WaitUntil(
        [&] {
            std::this_thread::sleep_for(80ms);
            const int now = ReadProcessCounts().threads;
            steady = now == threads ? steady + 1 : 0;
            threads = now;
            return steady >= 5;
        },
        10s);
    const std::map<std::string, int> live = testing_support::LiveElements();
    const auto it = live.find("GstPipeline");
    return it == live.end() ? 0 : it->second;
}

void ExpectNoGrowth(const ProcessCounts& before, const ProcessCounts& after, int attempts) {
    SCOPED_TRACE("after " + std::to_string(attempts) + " attempts");
    EXPECT_LE(after.descriptors, before.descriptors + kSlack)
        << "descriptors " << before.descriptors << " -> " << after.descriptors;
    EXPECT_LE(after.memfds, before.memfds + kSlack) << "memory files " << before.memfds << " -> " << after.memfds;
    EXPECT_LE(after.threads, before.threads + kSlack) << "threads " << before.threads << " -> " << after.threads;
}

class ReconnectLeakTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(testing_support::EnableLeaksTracer());
        EnsureGstInitialized();
    }
    void SetUp() override { ASSERT_TRUE(testing_support::LeaksTracerActive()); }
};

// Nobody listens at the camera's address: every attempt is refused at once, and the source,
// on a virtual clock here, tries again as soon as the pause allows.
TEST_F(ReconnectLeakTest, UnreachableCameraTriedAgainHoldsNothingMore) {
    constexpr int kAttempts = 25;
    for (const bool rtsp : {true, false}) {
        SCOPED_TRACE(rtsp ? "rtsp" : "http");
        const auto server = Server(rtsp);
        ASSERT_TRUE(server->Start());
        server->Kill();  // its port is free now, and nothing answers there
        std::int64_t now = 1000000;
        GstSource source(UrlOrder(rtsp, *server), "camera", [&now] { return now; });
        // Each attempt: refused, noticed by the watch, tried again after its pause. The virtual
        // clock moves on a little at each look, so the pause passes in a fraction of real time.
        const auto attempt = [&] {
            const int before = source.Reconnects();
            bool refused = false;
            const bool again = WaitUntil(
                [&] {
                    now += 100;
                    const SourceStatus status = source.Status();
                    refused = refused || Contains(status.problem, kServerUnreachable);
                    return source.Reconnects() > before;
                },
                10s);
            return refused && again;
        };
        source.Start();
        // The first attempts make what GStreamer keeps for good: plugins, pools, a resolver.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(attempt()) << source.Status().problem;
        const ProcessCounts before = ReadProcessCounts();
        for (int i = 0; i < kAttempts; ++i) ASSERT_TRUE(attempt()) << "attempt " << i << ": " << source.Status().problem;
        const ProcessCounts after = ReadProcessCounts();
        source.Stop();
        EXPECT_EQ(PipelinesOnceSettled(), 0);
        ExpectNoGrowth(before, after, kAttempts);
    }
}

// The camera's server is killed and started again on the same port, over and over: each time
// the picture is lost, and it comes back by itself on a fresh pipeline.
TEST_F(ReconnectLeakTest, CameraThatComesAndGoesHoldsNothingMore) {
    constexpr int kFlaps = 6;
    for (const bool rtsp : {true, false}) {
        SCOPED_TRACE(rtsp ? "rtsp" : "http");
        const auto server = Server(rtsp);
        ASSERT_TRUE(server->Start());
        GstSource source(UrlOrder(rtsp, *server), "camera", &NowMs);
        const auto live = [&] { return source.Status().live && source.Latest() != nullptr; };
        const auto flap = [&] {
            server->Kill();
            const bool lost = WaitUntil([&] { return !source.Status().live; }, 8s);
            EXPECT_TRUE(server->Start());
            return lost && WaitUntil(live, 15s);
        };
        source.Start();
        ASSERT_TRUE(WaitUntil(live, 15s));
        ASSERT_TRUE(flap());
        const ProcessCounts before = ReadProcessCounts();
        for (int i = 0; i < kFlaps; ++i) ASSERT_TRUE(flap()) << "flap " << i;
        const ProcessCounts after = ReadProcessCounts();
        source.Stop();
        EXPECT_EQ(PipelinesOnceSettled(), 0);
        ExpectNoGrowth(before, after, kFlaps);
    }
}

}  // namespace
}  // namespace platform
