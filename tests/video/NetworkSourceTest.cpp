// Network cameras as a user has them: RTSP and HTTP MJPEG servers of the tests' own behind a
// password, on loopback ports, reached through the real GStreamer source. These run in real
// time (the servers do), on the source's real clock, with a bounded wait for everything.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/video/GstInit.h"
#include "platform/video/GstSource.h"
#include "platform/video/ProblemText.h"
#include "platform/video/SourceChoice.h"
#include "tests/support/TestServer.h"
#include "tests/video/NetworkFixtures.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using testing_support::TestServer;

class NetworkSourceTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureGstInitialized(); }
};

struct PictureCase {
    const char* what;
    const char* server_transport;  // what the RTSP server accepts; null for the HTTP server
    const char* path;
    const char* transport_used;  // the RTSP server's word for the session's transport
    int connections;             // the server counted, for one source
};

TEST_F(NetworkSourceTest, PictureArrives) {
    // Each RTSP attempt first checks the session description's size on a connection of its
    // own, then streams on another.
    const PictureCase cases[] = {
        {"RTSP H.264, interleaved in TCP first", "any", "/h264", "play tcp", 2},
        {"RTSP JPEG", "any", "/mjpeg", "play tcp", 2},
        {"RTSP with UDP refused", "tcp", "/h264", "play tcp", 2},
        // The refused attempt's connections, then those of the one that sets up UDP.
        {"RTSP with TCP refused falls back to UDP", "udp", "/mjpeg", "play udp", 4},
        {"HTTP MJPEG", nullptr, "/video.mjpg", nullptr, 1},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto server = c.server_transport != nullptr ? RtspServer(c.server_transport)
                                                          : MjpegServer();
        ASSERT_TRUE(server->Start());
        WatchedSource watched(Url(c.server_transport != nullptr ? "rtsp" : "http", *server, c.path));
        ASSERT_GE(watched.MsUntil(true, 10s), 0) << "no picture";
        const auto first = watched.source().Latest();
        EXPECT_EQ(first->width, 320);
        EXPECT_EQ(first->height, 240);
        // The picture moves on: the ball pattern's frames keep coming.
        const auto deadline = Clock::now() + 5s;
        while (watched.source().Latest()->sequence < first->sequence + 3 && Clock::now() < deadline) {
            std::this_thread::sleep_for(20ms);
        }
        EXPECT_GE(watched.source().Latest()->sequence, first->sequence + 3);
        EXPECT_EQ(watched.Reconnects(), 0) << "no failed attempt on the way";
        EXPECT_EQ(server->Count("connection"), c.connections);
        if (c.transport_used != nullptr) {
            EXPECT_EQ(server->Count(c.transport_used), 1) << "each session's transport is logged";
            EXPECT_EQ(server->Count("play"), 1);
        }
        ExpectNoPassword(watched);
    }
}

TEST_F(NetworkSourceTest, WrongPasswordIsReportedAsTheLoginRefused) {
    for (const char* scheme : {"rtsp", "http"}) {
        SCOPED_TRACE(scheme);
        const auto server = std::string(scheme) == "rtsp" ? RtspServer("any") : MjpegServer();
        ASSERT_TRUE(server->Start());
        WatchedSource watched(Url(scheme, *server, "/mjpeg", "Wrong-secret"));
        SourceStatus status;
        const auto deadline = Clock::now() + 8s;
        do {
            std::this_thread::sleep_for(20ms);
            status = watched.Status();
        } while (!Contains(status.problem, kLoginRefused) && Clock::now() < deadline);
        EXPECT_FALSE(status.live);
        EXPECT_TRUE(Contains(status.problem, kLoginRefused)) << status.problem;
        EXPECT_TRUE(Contains(status.problem, "admin:***@127.0.0.1")) << status.problem;
        for (const std::string& text : watched.problems()) {
            EXPECT_FALSE(Contains(text, "Wrong-secret")) << text;
        }
    }
}

// A camera is asked for UDP only once it has refused TCP (461), and for TCP again after an
// attempt over UDP that brought no picture: a camera behind NAT gets nothing over UDP, and one
// refusal must not keep it off TCP for good. No other failure of a SETUP moves it to UDP.
TEST_F(NetworkSourceTest, TheTransportFallsBackOnlyOnARefusalAndComesBackToTcp) {
    struct TransportCase {
        const char* what;
        const char* server_transport;
        std::vector<std::string> refusal;
        const char* transport_used;
        int reconnects;
    };
    const TransportCase cases[] = {
        {"TCP refused once, UDP refused too: back to TCP", "tcp", {"--refuse-tcp", "1"}, "play tcp", 1},
        {"TCP refused once, UDP taken: UDP at once", "any", {"--refuse-tcp", "1"}, "play udp", 0},
        {"the first TCP SETUP fails otherwise: TCP again", "any", {"--refuse-tcp", "1", "--refusal-status", "503"},
         "play tcp", 1},
    };
    for (const TransportCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto server = RtspServer(c.server_transport, c.refusal);
        ASSERT_TRUE(server->Start());
        WatchedSource watched(Url("rtsp", *server, "/mjpeg"));
        ASSERT_GE(watched.MsUntil(true, 15s), 0) << "no picture";
        EXPECT_EQ(server->Count(c.transport_used), 1);
        EXPECT_EQ(server->Count("play"), 1);
        EXPECT_EQ(watched.Reconnects(), c.reconnects);
        ExpectNoPassword(watched);
    }
}

// Cameras lock an account after a few failed logins in a row: the pauses between attempts
// with a refused password keep growing. The source's clock is virtual here; the server's
// connection count shows each attempt.
TEST_F(NetworkSourceTest, RefusedLoginIsRetriedPatiently) {
    const auto server = MjpegServer();
    ASSERT_TRUE(server->Start());
    std::int64_t now = 1000000;
    PipelineSpec order;
    order.input = PipelineSpec::Input::Url;
    order.location = Url("http", *server, "/video.mjpg", "Wrong-secret");
    GstSource source(order, order.location, [&now] { return now; });
    source.Start();
    // Each attempt is refused at once. The refusal reaches the source on GStreamer's thread;
    // the source takes note at its next look, at the virtual time, and waits to try again.
    const auto refused = [&](int attempts) {
        ASSERT_TRUE(server->WaitForCount("connection", attempts, 8s));
        const auto deadline = Clock::now() + 8s;
        while (!Contains(source.Status().problem, kLoginRefused) || !source.WaitingToRetry()) {
            ASSERT_LT(Clock::now(), deadline) << "the refused login was not taken for a failed attempt";
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_EQ(server->Count("connection"), attempts) << "no attempt before its pause is over";
    };
    refused(1);
    const std::int64_t pauses[] = {1000, 2000, 4000};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(pauses[i]);
        now += pauses[i] - 1;
        source.Status();
        EXPECT_EQ(source.Reconnects(), i);
        now += 1;
        source.Status();
        EXPECT_EQ(source.Reconnects(), i + 1);
        refused(i + 2);
    }
    source.Stop();
}

// Many cameras lock an account after a few failed logins: a wrong password costs the camera
// one failed login per connection attempt, however the source's elements retry on their own.
// The source's clock is virtual, so that the next attempt comes only when the test says.
TEST_F(NetworkSourceTest, AWrongPasswordCostsOneFailedLoginAnAttempt) {
    struct LoginCase {
        const char* scheme;
        const char* path;
        const char* refused_login;  // the server's line for a request whose login it refused
    };
    const LoginCase cases[] = {
        {"rtsp", "/mjpeg", "request DESCRIBE 401 with login"},
        {"http", "/video.mjpg", "refused with login"},
    };
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(c.scheme);
        const bool rtsp = std::string(c.scheme) == "rtsp";
        const auto server = rtsp ? RtspServer("any") : MjpegServer();
        ASSERT_TRUE(server->Start());
        std::int64_t now = 1000000;
        PipelineSpec order;
        order.input = PipelineSpec::Input::Url;
        order.location = Url(c.scheme, *server, c.path, "Wrong-secret");
        GstSource source(order, order.location, [&now] { return now; });
        source.Start();
        for (int attempt = 1; attempt <= 2; ++attempt) {
            SCOPED_TRACE(attempt);
            ASSERT_TRUE(server->WaitForCount(c.refused_login, attempt, 8s));
            // Long enough for the elements' own retries, which come within milliseconds.
            std::this_thread::sleep_for(1s);
            EXPECT_TRUE(Contains(source.Status().problem, kLoginRefused)) << source.Status().problem;
            EXPECT_EQ(server->Count(c.refused_login), attempt);
            if (attempt == 1) {
                now += ReconnectDelayMs(0, Retry::Patiently);
                source.Status();  // the pause is over: the next attempt
            }
        }
        if (rtsp) {
            // Each attempt: the request without credentials that brings the challenge, then one
            // with them.
            EXPECT_EQ(server->Count("request DESCRIBE 401"), 4);
        }
        source.Stop();
    }
}

// The camera's server goes away and comes back: the loss shows at once and the picture
// returns by itself.
TEST_F(NetworkSourceTest, StoppedServerIsLostAndFoundAgain) {
    for (const char* scheme : {"rtsp", "http"}) {
        SCOPED_TRACE(scheme);
        const bool rtsp = std::string(scheme) == "rtsp";
        const auto server = rtsp ? RtspServer("any") : MjpegServer();
        ASSERT_TRUE(server->Start());
        WatchedSource watched(Url(scheme, *server, rtsp ? "/h264" : "/video.mjpg"));
        ASSERT_GE(watched.MsUntil(true, 10s), 0);
        server->Kill();
        const std::int64_t lost_ms = watched.MsUntil(false, 6s);
        ASSERT_GE(lost_ms, 0);
        EXPECT_LT(lost_ms, 4000);
        // The attempts that follow are refused, and say so.
        SourceStatus away;
        const auto deadline = Clock::now() + 8s;
        do {
            std::this_thread::sleep_for(20ms);
            away = watched.Status();
        } while (!Contains(away.problem, kServerUnreachable) && Clock::now() < deadline);
        EXPECT_FALSE(away.live);
        EXPECT_TRUE(Contains(away.problem, kServerUnreachable)) << away.problem;
        // Away a little longer, until the pauses between attempts are at their longest.
        std::this_thread::sleep_for(2500ms);
        ASSERT_TRUE(server->Start());
        const std::int64_t back_ms = watched.MsUntil(true, 10s);
        ASSERT_GE(back_ms, 0);
        EXPECT_LT(back_ms, 5000);
        EXPECT_GE(watched.Reconnects(), 2);
        ExpectNoPassword(watched);
    }
}

// A server that hangs with the connection open sends nothing and closes nothing.
TEST_F(NetworkSourceTest, StalledServerIsLost) {
    for (const char* scheme : {"rtsp", "http"}) {
        SCOPED_TRACE(scheme);
        const bool rtsp = std::string(scheme) == "rtsp";
        const auto server = rtsp ? RtspServer("any") : MjpegServer();
        ASSERT_TRUE(server->Start());
        WatchedSource watched(Url(scheme, *server, rtsp ? "/h264" : "/video.mjpg"));
        ASSERT_GE(watched.MsUntil(true, 10s), 0);
        server->Stall();
        const std::int64_t lost_ms = watched.MsUntil(false, 6s);
        EXPECT_GE(lost_ms, 0);
        EXPECT_LT(lost_ms, 4000);
        EXPECT_TRUE(Contains(watched.Status().problem, "No new frame for 3 seconds"))
            << watched.Status().problem;
        server->Resume();
        EXPECT_GE(watched.MsUntil(true, 15s), 0) << "back once the server answers again";
        ExpectNoPassword(watched);
    }
}

}  // namespace
}  // namespace platform
