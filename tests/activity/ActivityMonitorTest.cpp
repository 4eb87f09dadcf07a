// Change events on virtual time: the level, the list, and the limit on notifications.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "activity/ActivityMonitor.h"
#include "activity/PreviewMask.h"
#include "detect/BuildChangeMask.h"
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
    EXPECT_EQ(list[0].frame->Width(), 320);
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

TEST_F(Monitor, AnEventKeepsItsOwnPicturesWhileLaterTicksComeIn) {
    // Each tick's frame a different gray, its mask white or black; every tick an event. The
    // kept frame is written anew at each tick, but never where an event still holds the last one.
    const std::uint8_t grays[] = {10, 20, 20, 30};
    for (const std::uint8_t gray : grays) {
        timers.Advance(1000);
        const platform::TBitmap picture = Solid(320, 240, gray);
        const platform::TBitmap mask = Solid(320, 240, gray == 20 ? 255 : 0);
        monitor.FrameTaken(1, picture);
        monitor.MaskBuilt(1, frame, mask, {500, 10000}, gray);
    }
    const auto& events = monitor.Events();
    ASSERT_EQ(events.size(), std::size(grays));
    for (std::size_t i = 0; i < events.size(); ++i) {
        const std::uint8_t gray = grays[std::size(grays) - 1 - i];  // newest first
        ASSERT_TRUE(events[i].frame && events[i].background) << i;
        EXPECT_EQ(events[i].frame->ScanLine(239)[959], gray) << "event " << i << "'s frame";
        EXPECT_EQ(events[i].background->ScanLine(239)[959], 90) << "event " << i << "'s background";
        EXPECT_EQ(events[i].threshold, gray) << "event " << i;
        EXPECT_EQ(events[i].mask.rows[47], gray == 20 ? ~std::uint64_t{0} : 0u) << "event " << i << "'s mask";
    }
    EXPECT_EQ(monitor.Camera(1).frame->ScanLine(0)[0], 30);
    // A frame larger than the compared region: the event holds the region of it.
    monitor.FrameTaken(1, Solid(640, 480, 40));
    monitor.MaskBuilt(1, frame, Solid(640, 480, 41), {500, 10000}, 20);
    ASSERT_EQ(events.front().frame->Width(), 320);
    EXPECT_EQ(events.front().frame->Height(), 240);
    EXPECT_EQ(events.front().frame->ScanLine(239)[959], 40);
    EXPECT_EQ(events[1].frame->ScanLine(0)[0], 30);
}

// An event keeps its mask only as the bits its row shows: those are the tick's mask at the
// row's pixels, and the event's frame, background and threshold make the whole mask again,
// also of a frame larger than the region and at an odd threshold, where one off either way
// turns the pixels at the threshold over.
TEST_F(Monitor, AnEventsMaskIsTheTicksMaskSmallAndMadeAgainWhole) {
    constexpr int kThreshold = 37;
    const int offsets[] = {-38, -37, 0, 37, 38, 60};
    for (const int width : {320, 640}) {
        const int height = width * 3 / 4;
        platform::TBitmap picture;
        picture.SetSize(width, height);
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = picture.ScanLine(y);
            for (int x = 0; x < width; ++x) {
                // Bytes of one gray that differ, so that a rule reading one byte shows.
                const int gray = 100 + offsets[static_cast<std::size_t>(x + 2 * y + x / 7) % std::size(offsets)];
                row[3 * x] = static_cast<std::uint8_t>(gray - 1);
                row[3 * x + 1] = static_cast<std::uint8_t>(gray + 2);
                row[3 * x + 2] = static_cast<std::uint8_t>(gray - 1);
            }
        }
        const platform::TBitmap background = Solid(width, height, 100);
        platform::TBitmap mask(picture);
        const changecam::MaskCount count = changecam::BuildCountedChangeMask(background, mask, kThreshold);
        timers.Advance(1000);
        monitor.BackgroundTaken(1);
        monitor.FrameTaken(1, picture);
        monitor.MaskBuilt(1, background, mask, count, kThreshold);
        ASSERT_EQ(monitor.Events().front().threshold, kThreshold);
        const ChangeEvent& event = monitor.Events().front();
        for (int y = 0; y < kMaskThumbHeight; ++y) {
            for (int x = 0; x < kMaskThumbWidth; ++x) {
                const bool white = mask.ScanLine(y * 240 / kMaskThumbHeight)[3 * (x * 320 / kMaskThumbWidth)] == 255;
                ASSERT_EQ(event.mask.White(x, y), white) << width << " wide, at " << x << "," << y;
            }
        }
        platform::TBitmap again;
        PreviewMask(*event.frame, *event.background, event.threshold, again);
        for (int y = 0; y < 240; ++y) {
            ASSERT_TRUE(std::equal(mask.ScanLine(y), mask.ScanLine(y) + 3 * 320, again.ScanLine(y)))
                << width << " wide, row " << y;
        }
    }
}

void ExpectSamePicture(const platform::TBitmap& kept, const platform::TBitmap& tick) {
    ASSERT_EQ(kept.Width(), tick.Width());
    ASSERT_EQ(kept.Height(), tick.Height());
    ASSERT_EQ(kept.PixelFormat(), tick.PixelFormat());
    for (int y = 0; y < tick.Height(); ++y) {
        ASSERT_TRUE(std::equal(tick.ScanLine(y), tick.ScanLine(y) + tick.ScanLineBytes(), kept.ScanLine(y))) << y;
    }
}

TEST_F(Monitor, TheKeptFrameAndBackgroundFollowTheTicksWhenNoEventHoldsThem) {
    // Quiet ticks of new sizes and formats, each after a background taken anew: the kept frame
    // and background are each tick's, exactly.
    platform::TBitmap gray8 = Solid(320, 240, 7);
    gray8.SetPixelFormat(platform::TPixelFormat::pf8bit);
    const platform::TBitmap ticks[] = {Solid(320, 240, 50), Solid(640, 480, 70), Solid(320, 240, 60), Solid(320, 240, 60),
                                       gray8, Solid(320, 240, 80), Solid(320, 240, 90)};
    for (const platform::TBitmap& tick : ticks) {
        SCOPED_TRACE(tick.Width());
        monitor.FrameTaken(2, tick);
        monitor.BackgroundTaken(2);
        monitor.MaskBuilt(2, tick, frame, {0, 10000}, 20);
        ASSERT_NO_FATAL_FAILURE(ExpectSamePicture(*monitor.Camera(2).frame, tick));
        ASSERT_NO_FATAL_FAILURE(ExpectSamePicture(*monitor.Camera(2).background, tick));
    }
    EXPECT_TRUE(monitor.Events().empty());
}

TEST_F(Monitor, TheListKeepsTheNewestEvents) {
    for (std::size_t i = 0; i < ActivityMonitor::kMaxEvents + 5; ++i) Tick(1, 200 + i);
    ASSERT_EQ(monitor.Events().size(), ActivityMonitor::kMaxEvents);
    EXPECT_DOUBLE_EQ(monitor.Events().front().percent, (200.0 + ActivityMonitor::kMaxEvents + 4) / 100.0);
    EXPECT_EQ(monitor.EventsSeen(), ActivityMonitor::kMaxEvents + 5);
}

}  // namespace
}  // namespace activity
