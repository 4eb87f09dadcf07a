#pragma once
// Network cameras of the tests' own (tests/servers/) behind a password on loopback ports, and a
// source watched the way the capture window watches it. Everything waits in real time, bounded.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/video/GstSource.h"
#include "platform/video/SourceChoice.h"
#include "tests/support/TestServer.h"

namespace platform {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing_support::TestServer;

inline constexpr const char* kUser = "admin";
inline constexpr const char* kPassword = "Gate7-secret";

inline bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

inline std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
        .count();
}

inline std::vector<std::string> RtspOptions(const std::string& transport, const std::vector<std::string>& more = {}) {
    std::vector<std::string> options = {"--user", kUser, "--password", kPassword, "--transport", transport};
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

inline std::vector<std::string> MjpegOptions() { return {"--user", kUser, "--password", kPassword}; }

// more: further options of the server (see tests/servers/RtspTestServer.cpp).
inline std::unique_ptr<TestServer> RtspServer(const std::string& transport, const std::vector<std::string>& more = {}) {
    return std::make_unique<TestServer>(CHANGECAM_RTSP_TEST_SERVER, RtspOptions(transport, more));
}

inline std::unique_ptr<TestServer> MjpegServer() {
    return std::make_unique<TestServer>(CHANGECAM_MJPEG_TEST_SERVER, MjpegOptions());
}

inline std::string Url(const std::string& scheme, const TestServer& server, const std::string& path,
                const std::string& password = kPassword) {
    return scheme + "://" + kUser + ":" + password + "@127.0.0.1:" +
           std::to_string(server.port()) + path;
}

inline SourceChoice UrlChoice(const std::string& url) {
    SourceChoice choice;
    choice.kind = SourceChoice::Kind::Url;
    choice.location = url;
    return choice;
}

// A source as the capture window gets it, watched the way the window watches it: every
// status it reports is kept, to check that no text ever shows the password.
class WatchedSource {
public:
    explicit WatchedSource(const std::string& url) : WatchedSource(UrlChoice(url)) {}
    explicit WatchedSource(const SourceChoice& choice) {
        source_ = MakeSource(choice, 0, &NowMs);
        problems_.insert(source_->Description());
        source_->Start();
    }
    ~WatchedSource() { source_->Stop(); }
    WatchedSource(const WatchedSource&) = delete;
    WatchedSource& operator=(const WatchedSource&) = delete;

    SourceStatus Status() {
        SourceStatus status = source_->Status();
        problems_.insert(status.problem);
        return status;
    }

    // Waits, up to limit, until the status is live (or not); how long that took, or -1.
    std::int64_t MsUntil(bool live, std::chrono::milliseconds limit) {
        const auto start = Clock::now();
        const auto deadline = start + limit;
        while (Clock::now() < deadline) {
            const SourceStatus status = Status();
            // Live counts only with a picture behind it.
            if (status.live == live && (!live || source_->Latest() != nullptr)) {
                return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start)
                    .count();
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }

    FrameSource& source() { return *source_; }
    int Reconnects() const { return dynamic_cast<const GstSource&>(*source_).Reconnects(); }
    const std::set<std::string>& problems() const { return problems_; }

private:
    std::unique_ptr<FrameSource> source_;
    std::set<std::string> problems_;
};

inline void ExpectNoPassword(const WatchedSource& watched) {
    for (const std::string& text : watched.problems()) {
        EXPECT_FALSE(Contains(text, kPassword)) << text;
        EXPECT_FALSE(Contains(text, "secret")) << text;
    }
}

}  // namespace platform
