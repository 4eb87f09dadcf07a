// Change events on virtual time: the level, the list, and the limit on notifications.
#include <gtest/gtest.h>

#include <vector>

#include "activity/ActivityMonitor.h"
#include "platform/core/VirtualTimerHost.h"

namespace activity {
namespace {

class FakeNotifier : public Notifier {
public:
    void NotifyChange(int camera, double percent) override { sent.push_back({camera, percent}); }
    struct Sent {
        int camera;
        double percent;
    };
    std::vector<Sent> sent;
};

platform::TBitmap Solid(int width, int height, std::uint8_t value) {
    platform::TBitmap bitmap;
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        std::fill(row, row + bitmap.ScanLineBytes(), value);
    }
    return bitmap;
}

class Monitor : public ::testing::Test {
protected:
    // One tick of a camera whose mask has `white` of 10000 pixels changed, one second on.
    void Tick(int camera, std::size_t white) {
        timers.Advance(1000);
        monitor.FrameTaken(camera, frame);
        monitor.MaskBuilt(camera, frame, frame, {white, 10000}, 20);
    }
    platform::VirtualTimerHost timers;
    EventPictures pictures;
    FakeNotifier notifier;
    ActivityMonitor monitor{ClockTime(timers, 1'800'000'000'000), pictures, [this]() -> Notifier& { return notifier; }};
    const platform::TBitmap frame = Solid(320, 240, 90);
};

TEST_F(Monitor, ATickAboveItsCamerasLevelIsAnEventNewestFirst) {
    monitor.SetLevel(2, 5.0);
    const struct {
        int camera;
        std::size_t white;  // of 10000: 100 is 1 %
        bool event;
    } ticks[] = {
        {1, 0, false},    // nothing changed
        {1, 100, false},  // at the default level of 1 %: not above it
        {1, 101, true},   // just above
        {2, 101, false},  // camera 2's level is 5 %
        {2, 501, true},
        {1, 10000, true},
    };
    std::size_t events = 0;
    for (const auto& tick : ticks) {
        Tick(tick.camera, tick.white);
        events += tick.event ? 1 : 0;
        ASSERT_EQ(monitor.Events().size(), events) << "camera " << tick.camera << ", " << tick.white << " white";
        EXPECT_DOUBLE_EQ(monitor.Camera(tick.camera).percent, static_cast<double>(tick.white) / 100.0);
    }
    const auto& list = monitor.Events();
    EXPECT_EQ(list[0].camera, 1);
    EXPECT_DOUBLE_EQ(list[0].percent, 100.0);
    EXPECT_EQ(list[1].camera, 2);
    EXPECT_EQ(list[2].camera, 1);
    EXPECT_EQ(list[0].unix_ms - list[1].unix_ms, 1000);
    EXPECT_EQ(list[2].unix_ms, 1'800'000'000'000 + 3000);
    EXPECT_EQ(list[0].frame.Width(), 320);
    EXPECT_TRUE(notifier.sent.empty()) << "notifications are off by default";
}

TEST_F(Monitor, TheHistoryHoldsTenMinutesOfTicks) {
    for (int i = 0; i < 700; ++i) Tick(1, static_cast<std::size_t>(i % 7));
    const auto& samples = monitor.Camera(1).history.Samples();
    ASSERT_EQ(samples.size(), 601u);  // both ends of the ten minutes
    EXPECT_EQ(samples.back().unix_ms - samples.front().unix_ms, 600'000);
    EXPECT_TRUE(monitor.Camera(2).history.Samples().empty());
}

TEST_F(Monitor, AtMostOneNotificationPerCameraInTenSeconds) {
    monitor.Settings().notify = true;
    // Camera 1 has an event every second from second 1; camera 2 every second from second 4,
    // half a second after camera 1. A quiet tick in between changes nothing.
    std::vector<std::int64_t> notified[2];
    const auto tick = [&](int camera, std::size_t white, std::int64_t step) {
        timers.Advance(step);
        const std::size_t before = notifier.sent.size();
        monitor.FrameTaken(camera, frame);
        monitor.MaskBuilt(camera, frame, frame, {white, 10000}, 20);
        if (notifier.sent.size() > before) notified[camera - 1].push_back(timers.NowMs());
    };
    for (int second = 1; second <= 25; ++second) {
        tick(1, second == 12 ? 0 : 500, second == 1 ? 1000 : 500);
        tick(2, second >= 4 ? 700 : 0, 500);
    }
    EXPECT_EQ(notified[0], (std::vector<std::int64_t>{1000, 11000, 21000}));
    EXPECT_EQ(notified[1], (std::vector<std::int64_t>{4500, 14500, 24500}));
    ASSERT_FALSE(notifier.sent.empty());
    EXPECT_EQ(notifier.sent[0].camera, 1);
    EXPECT_DOUBLE_EQ(notifier.sent[0].percent, 5.0);
    EXPECT_EQ(monitor.EventsSeen(), 24u + 22u) << "every event is listed, notified or not";
}

TEST_F(Monitor, TheListKeepsTheNewestEvents) {
    for (std::size_t i = 0; i < ActivityMonitor::kMaxEvents + 5; ++i) Tick(1, 200 + i);
    ASSERT_EQ(monitor.Events().size(), ActivityMonitor::kMaxEvents);
    EXPECT_DOUBLE_EQ(monitor.Events().front().percent, (200.0 + ActivityMonitor::kMaxEvents + 4) / 100.0);
    EXPECT_EQ(monitor.EventsSeen(), ActivityMonitor::kMaxEvents + 5);
}

}  // namespace
}  // namespace activity
