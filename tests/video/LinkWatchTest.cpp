#include <gtest/gtest.h>

#include <cstdint>

#include "platform/video/LinkWatch.h"

namespace platform {
namespace {

using Step = LinkWatch::Step;

TEST(LinkWatch, ReconnectPausesGrowAndLevelOff) {
    const std::int64_t expected[] = {1000, 2000, 4000, 8000, 16000, 30000, 30000};
    for (int failures = 0; failures < 7; ++failures) {
        EXPECT_EQ(ReconnectDelayMs(failures), expected[failures]) << failures << " failures";
    }
    EXPECT_EQ(ReconnectDelayMs(1000), 30000);
}

class LinkWatchFixture : public ::testing::Test {
protected:
    LinkWatchFixture() { watch.Begin(now); }

    Step At(std::int64_t t, const std::string& failure = {}) {
        now = t;
        return watch.Observe(now, sequence, failure);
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

TEST_F(LinkWatchFixture, StartThatNeverDeliversIsLostAfterThreeSeconds) {
    EXPECT_EQ(At(52999), Step::None);
    EXPECT_EQ(At(53000), Step::Disconnect);
    EXPECT_TRUE(watch.Lost());
}

TEST_F(LinkWatchFixture, RetriesWithGrowingPausesUntilFramesReturn) {
    Frame();
    At(50100);
    EXPECT_EQ(At(50200, "Connection reset"), Step::Disconnect);
    EXPECT_EQ(watch.Status(now).problem, "Connection reset");
    EXPECT_EQ(At(51199), Step::None);
    EXPECT_EQ(At(51200), Step::Reconnect);  // after 1 s
    EXPECT_EQ(watch.Reconnects(), 1);
    EXPECT_TRUE(watch.Lost()) << "lost until a frame arrives";
    // The fresh attempt stays silent for 3 s, then fails; the pause doubles.
    EXPECT_EQ(At(54199), Step::None);
    EXPECT_EQ(At(54200), Step::Disconnect);
    EXPECT_EQ(At(56199), Step::None);
    EXPECT_EQ(At(56200), Step::Reconnect);  // after 2 s
    EXPECT_EQ(At(56300, "Refused"), Step::Disconnect);
    EXPECT_EQ(At(60299), Step::None);
    EXPECT_EQ(At(60300), Step::Reconnect);  // after 4 s
    Frame();
    EXPECT_EQ(At(60500), Step::None);
    EXPECT_TRUE(watch.Status(now).live);
    EXPECT_EQ(watch.Reconnects(), 3);
    // Recovery resets the pause.
    EXPECT_EQ(At(60600, "Refused"), Step::Disconnect);
    EXPECT_EQ(At(61600), Step::Reconnect);
}

}  // namespace
}  // namespace platform
