#include <gtest/gtest.h>

#include <cstdint>

#include "platform/video/LinkWatch.h"

namespace platform {
namespace {

using Step = LinkWatch::Step;

TEST(LinkWatch, ReconnectPausesGrowAndLevelOff) {
    const std::int64_t soon[] = {1000, 2000, 2000, 2000, 2000, 2000, 2000};
    const std::int64_t patiently[] = {1000, 2000, 4000, 8000, 16000, 30000, 30000};
    for (int failures = 0; failures < 7; ++failures) {
        EXPECT_EQ(ReconnectDelayMs(failures), soon[failures]) << failures << " failures";
        EXPECT_EQ(ReconnectDelayMs(failures, Retry::Patiently), patiently[failures])
            << failures << " failures";
    }
    EXPECT_EQ(ReconnectDelayMs(1000), 2000);
    EXPECT_EQ(ReconnectDelayMs(1000, Retry::Patiently), 30000);
}

class LinkWatchFixture : public ::testing::Test {
protected:
    LinkWatchFixture() { watch.Begin(now); }

    Step At(std::int64_t t, const std::string& failure = {}, Retry retry = Retry::Soon) {
        now = t;
        return watch.Observe(now, sequence, failure, retry);
    }
    void Frame() { ++sequence; }

    LinkWatch watch;
    std::int64_t now = 50000;
    std::uint64_t sequence = 0;
};

TEST_F(LinkWatchFixture, NotLiveUntilTheFirstFrame) {
    EXPECT_EQ(At(50500), Step::None);
    SourceStatus status = watch.Status(now);
    EXPECT_FALSE(status.live);
    EXPECT_EQ(status.ms_since_last_frame, 500);
    EXPECT_FALSE(status.problem.empty());
    Frame();
    EXPECT_EQ(At(50600), Step::None);
    status = watch.Status(now);
    EXPECT_TRUE(status.live);
    EXPECT_EQ(status.ms_since_last_frame, 0);
    EXPECT_TRUE(status.problem.empty());
}

// The same source restarted at another size: the fresh pipeline gets the time for a first
// frame, and the picture it had stays live meanwhile; one waiting to try again is left alone.
TEST_F(LinkWatchFixture, ARestartedAttemptHasTheTimeForAFirstFrame) {
    Frame();
    At(51000);
    watch.Restart(52000);
    EXPECT_EQ(At(61999), Step::None);
    EXPECT_TRUE(watch.Status(now).live);
    EXPECT_EQ(At(62000), Step::Disconnect);
    watch.Restart(62500);
    EXPECT_EQ(At(63000), Step::Reconnect) << "the pause after the failure is kept";
}

// A hung network camera: frames stop, nothing else happens.
TEST_F(LinkWatchFixture, ThreeSecondsWithoutAFrameIsLost) {
    Frame();
    At(51000);
    EXPECT_EQ(At(53999), Step::None);
    EXPECT_TRUE(watch.Status(now).live);
    EXPECT_EQ(At(54000), Step::Disconnect);
    const SourceStatus status = watch.Status(now);
    EXPECT_FALSE(status.live);
    EXPECT_EQ(status.ms_since_last_frame, 3000);
    EXPECT_EQ(status.problem, "No new frame for 3 seconds");
    EXPECT_EQ(watch.Status(54250).ms_since_last_frame, 3250);
}

// A camera that checks the login slowly or sends a key frame only every few seconds.
TEST_F(LinkWatchFixture, AnAttemptHasTenSecondsForItsFirstFrame) {
    EXPECT_EQ(At(52999), Step::None);
    EXPECT_EQ(At(59999), Step::None);
    EXPECT_FALSE(watch.Lost());
    EXPECT_EQ(watch.Status(now).problem, "Waiting for the first frame");
    EXPECT_EQ(At(60000), Step::Disconnect);
    EXPECT_TRUE(watch.Lost());
    EXPECT_EQ(watch.Status(now).problem, "No new frame for 10 seconds");
}

TEST_F(LinkWatchFixture, RetriesWithShortPausesUntilFramesReturn) {
    Frame();
    At(50100);
    EXPECT_EQ(At(50200, "Connection reset"), Step::Disconnect);
    EXPECT_EQ(watch.Status(now).problem, "Connection reset");
    EXPECT_EQ(At(51199), Step::None);
    EXPECT_EQ(At(51200), Step::Reconnect);  // after 1 s
    EXPECT_EQ(watch.Reconnects(), 1);
    EXPECT_TRUE(watch.Lost()) << "lost until a frame arrives";
    EXPECT_EQ(watch.Status(now).problem, "Connection reset") << "the reason stays while retrying";
    // The fresh attempt has 10 s for its first frame, although frames flowed before.
    EXPECT_EQ(At(54200), Step::None);
    EXPECT_EQ(At(61199), Step::None);
    EXPECT_EQ(At(61200), Step::Disconnect);
    EXPECT_EQ(watch.Status(now).problem, "No new frame for 10 seconds");
    EXPECT_EQ(At(63199), Step::None);
    EXPECT_EQ(At(63200), Step::Reconnect);  // after 2 s
    EXPECT_EQ(At(63300, "Refused"), Step::Disconnect);
    EXPECT_EQ(At(65299), Step::None);
    EXPECT_EQ(At(65300), Step::Reconnect);  // 2 s again, no longer
    Frame();
    EXPECT_EQ(At(65500), Step::None);
    EXPECT_TRUE(watch.Status(now).live);
    EXPECT_EQ(watch.Reconnects(), 3);
    // Once this attempt delivers, the 3-second rule is back.
    EXPECT_EQ(At(68499), Step::None);
    EXPECT_EQ(At(68500), Step::Disconnect);
    EXPECT_EQ(watch.Status(now).problem, "No new frame for 3 seconds");
    // Recovery reset the pause.
    EXPECT_EQ(At(69500), Step::Reconnect);
}

// A wrong password is not retried every 2 s: cameras lock accounts after a few failures.
TEST_F(LinkWatchFixture, ARefusedLoginIsRetriedPatiently) {
    std::int64_t t = 50000;
    const std::int64_t pauses[] = {1000, 2000, 4000, 8000, 16000, 30000, 30000};
    for (const std::int64_t pause : pauses) {
        ASSERT_EQ(At(t += 100, "Login refused", Retry::Patiently), Step::Disconnect);
        EXPECT_EQ(At(t + pause - 1), Step::None) << pause;
        EXPECT_EQ(At(t += pause), Step::Reconnect) << pause;
    }
    // A server that then stops is tried again soon, from the shortest pause.
    Frame();
    At(t += 100);
    ASSERT_EQ(At(t += 100, "Could not connect"), Step::Disconnect);
    EXPECT_EQ(At(t += 1000), Step::Reconnect);
}

// A stopped server refuses every attempt at once. Whenever it comes back, however long it
// was away, the next attempt must start soon enough to connect and show a key frame within
// 5 s of its return.
TEST(LinkWatch, AStoppedServerIsTriedAgainWithinTwoSecondsOfItsReturn) {
    for (const std::int64_t away_ms : {1500, 4100, 10050, 61700, 600300}) {
        SCOPED_TRACE(away_ms);
        LinkWatch watch;
        std::int64_t t = 0;
        watch.Begin(t);
        watch.Observe(t += 100, 1, {});
        ASSERT_EQ(watch.Observe(t += 100, 1, "Could not connect"), LinkWatch::Step::Disconnect);
        const std::int64_t back = t + away_ms;
        std::int64_t found = -1;
        while (found < 0 && t < back + 10000) {
            t += 50;
            if (watch.Observe(t, 1, {}) != LinkWatch::Step::Reconnect) continue;
            if (t >= back) {
                found = t;
            } else {
                ASSERT_EQ(watch.Observe(t, 1, "Could not connect"), LinkWatch::Step::Disconnect);
            }
        }
        ASSERT_GE(found, 0);
        EXPECT_LE(found - back, 2000);
    }
}

}  // namespace
}  // namespace platform
