/*
 * Drives a timer on virtual time and compares the moments of its ticks with lists worked out by
 * hand. The fixture's handler notes the host's clock at each tick, and the tests move that clock
 * with Advance, so no real time is waited for. The later tests cover the failures: a host that
 * refuses to arm, a handler that throws into an error box, and a timer destroyed while such a box
 * is open.
 */
#include "platform/core/Timer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/EventDispatch.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ScriptedBoxes.h"
#include "platform/core/VirtualTimerHost.h"

namespace {

using platform::TTimer;

struct TimerFixture {
    platform::VirtualTimerHost host;
    platform::ScriptedBoxes boxes;
    platform::EventDispatch dispatch{boxes};
    // Declared after the host and the dispatch it is built on, so it is constructed after them and
    // destroyed before them.
    TTimer timer{"Timer", host, dispatch};
    std::vector<std::int64_t> ticks;

    TimerFixture() {
        // The handler captures this, so a fixture must stay where it was built and must not be
        // copied or moved.
        timer.OnTimer = [this](platform::TObject*) { ticks.push_back(host.NowMs()); };
    }
};

struct Step {
    std::int64_t at_ms;  // virtual time at which the action runs
    std::function<void(TTimer&)> action;
};

struct Row {
    const char* name;
    std::vector<Step> steps;
    std::int64_t run_until_ms;
    std::vector<std::int64_t> expected_ticks;
    bool armed_at_end;
};

TEST(Timer, FollowsTheArmingRules) {
    const auto enable = [](bool on) { return [on](TTimer& t) { t.SetEnabled(on); }; };
    const auto interval = [](std::uint32_t ms) { return [ms](TTimer& t) { t.SetInterval(ms); }; };
    // Setting the interval to 300 at 500 starts a fresh count, hence ticks at 800, 1100 and 1400;
    // the tick once due at 1000 is gone. In the last row 3000000000 fits an unsigned 32-bit
    // interval but not a signed one.
    const Row rows[] = {
        {"new timer ticks every second", {}, 3000, {1000, 2000, 3000}, true},
        {"switched off never ticks", {{0, enable(false)}}, 5000, {}, false},
        {"same interval does not re-arm", {{500, interval(1000)}}, 2000, {1000, 2000}, true},
        {"same Enabled does not re-arm", {{500, enable(true)}}, 1000, {1000}, true},
        {"new interval re-arms from now", {{500, interval(300)}}, 1500, {800, 1100, 1400}, true},
        {"off and on again re-arms", {{700, enable(false)}, {900, enable(true)}}, 2000, {1900}, true},
        {"interval 0 disarms but stays on", {{500, interval(0)}}, 5000, {}, false},
        {"interval 0 then back re-arms", {{500, interval(0)}, {600, interval(200)}}, 1000, {800, 1000}, true},
        {"interval above 2^31-1 ms", {{0, interval(3000000000u)}}, 3000000000, {3000000000}, true},
    };
    for (const auto& row : rows) {
        TimerFixture f;
        std::int64_t now = 0;
        for (const auto& step : row.steps) {
            // Steps carry absolute times while Advance takes a distance, so the steps of a row
            // must be listed in ascending time.
            f.host.Advance(step.at_ms - now);
            now = step.at_ms;
            step.action(f.timer);
        }
        f.host.Advance(row.run_until_ms - now);
        EXPECT_EQ(f.ticks, row.expected_ticks) << row.name;
        EXPECT_EQ(f.timer.Armed(), row.armed_at_end) << row.name;
    }
}

TEST(Timer, RefusedTimerRaisesAndKeepsTheSettingDisarmed) {
    TimerFixture f;
    // The fixture's timer is already armed by now, so the refusal hits the re-arming inside
    // SetInterval.
    f.host.RefuseArms(1);
    try {
        f.timer.SetInterval(250);
        FAIL() << "no exception";
    } catch (const platform::EOutOfResources& e) {
        EXPECT_STREQ(e.what(), "Not enough timers available");
    }
    // The new interval survives the exception, but the old arming does not: 5000 ms pass without a
    // tick.
    EXPECT_EQ(f.timer.Interval(), 250u);
    EXPECT_TRUE(f.timer.Enabled());
    EXPECT_FALSE(f.timer.Armed());
    f.host.Advance(5000);
    EXPECT_TRUE(f.ticks.empty());
}

// A box closed at once still gives the quiet time: the next tick comes after the longer of it
// and the interval.
TEST(Timer, FailingTickKeepsTickingAfterEachBox) {
    struct FailingRow {
        std::uint32_t interval_ms;
        std::int64_t run_until_ms;
        std::vector<std::int64_t> expected_ticks;
    };
    // The quiet time is 2000 ms. With interval 200 the box at 200 puts the next tick at 2200, not
    // 400; with 3000 the interval is the longer and decides alone.
    const FailingRow rows[] = {
        {200, 4200, {200, 2200, 4200}},
        {1000, 5000, {1000, 3000, 5000}},
        {2000, 6000, {2000, 4000, 6000}},
        {3000, 9000, {3000, 6000, 9000}},
    };
    for (const auto& row : rows) {
        TimerFixture f;
        f.timer.SetInterval(row.interval_ms);
        f.timer.OnTimer = [&](platform::TObject*) {
            f.ticks.push_back(f.host.NowMs());
            throw platform::Exception("tick failed");
        };
        f.host.Advance(row.run_until_ms);
        EXPECT_EQ(f.ticks, row.expected_ticks) << row.interval_ms;
        EXPECT_EQ(f.boxes.texts(), std::vector<std::string>(row.expected_ticks.size(), "tick failed."))
            << row.interval_ms;
        EXPECT_TRUE(f.timer.Armed()) << row.interval_ms;
    }
}

// A timer that went away, or was never made because the host refused it, no longer hears of
// boxes closing (the sanitizer build sees a use after free otherwise).
TEST(Timer, ATimerGoneBeforeTheBoxClosesIsLeftAlone) {
    platform::VirtualTimerHost host;
    platform::ScriptedBoxes boxes;
    platform::EventDispatch dispatch{boxes};
    host.RefuseArms(1);
    // A new timer arms itself in its constructor, so the refusal leaves no object behind, and
    // closing the box below must not reach for it.
    EXPECT_THROW(std::make_unique<TTimer>("Refused", host, dispatch), platform::EOutOfResources);
    auto doomed = std::make_unique<TTimer>("Doomed", host, dispatch);
    boxes.while_open = [&] { doomed.reset(); };
    dispatch.Run([] { throw platform::Exception("failed"); });
    // Zero shows both that destruction disarmed the timer and that closing the box did not arm it
    // again.
    EXPECT_EQ(host.ArmedCount(), 0u);
    EXPECT_EQ(boxes.shown().size(), 1u);
}

}  // namespace
