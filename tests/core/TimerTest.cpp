#include "platform/core/Timer.h"

#include <gtest/gtest.h>

#include <functional>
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
    TTimer timer{"Timer", host, dispatch};
    std::vector<std::int64_t> ticks;

    TimerFixture() {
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
    f.host.RefuseArms(1);
    try {
        f.timer.SetInterval(250);
        FAIL() << "no exception";
    } catch (const platform::EOutOfResources& e) {
        EXPECT_STREQ(e.what(), "Not enough timers available");
    }
    EXPECT_EQ(f.timer.Interval(), 250u);
    EXPECT_TRUE(f.timer.Enabled());
    EXPECT_FALSE(f.timer.Armed());
    f.host.Advance(5000);
    EXPECT_TRUE(f.ticks.empty());
}

TEST(Timer, FailingTickKeepsTicking) {
    TimerFixture f;
    f.timer.OnTimer = [&](platform::TObject*) {
        f.ticks.push_back(f.host.NowMs());
        throw platform::Exception("tick failed");
    };
    f.host.Advance(3000);
    EXPECT_EQ(f.ticks, (std::vector<std::int64_t>{1000, 2000, 3000}));
    EXPECT_EQ(f.boxes.texts(), (std::vector<std::string>{"tick failed.", "tick failed.", "tick failed."}));
}

}  // namespace
