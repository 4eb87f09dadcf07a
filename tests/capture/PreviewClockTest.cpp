// The previews' shared ticks, on virtual time.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/capture/PreviewClock.h"
#include "platform/capture/StreamedPreview.h"
#include "platform/core/VirtualTimerHost.h"

namespace {

using platform::PreviewClock;
using platform::VirtualTimerHost;

// Runs PreviewClock on a VirtualTimerHost, so time moves on when a test calls Advance and each
// tick lands at an exact millisecond. Members' callbacks and the clock's own "sent" callback
// append to one vector, and comparing it whole checks order and count together. Join hands back
// the member that Leave takes, also from inside a callback. The last test gives PreviewTicks its
// times directly, with no timer.
struct Tick {
    std::string who;
    std::int64_t at_ms;
    bool operator==(const Tick&) const = default;
};

// What the previews of a tick queued is sent once, after the last of them.
TEST(PreviewClock, PreviewsAtOneRateTickTogetherOnOneTimerAndSendTogether) {
    VirtualTimerHost timers;
    std::vector<Tick> ticks;
    PreviewClock clock(timers, [&] { ticks.push_back({"sent", timers.NowMs()}); });
    const auto one = clock.Join(30, [&] { ticks.push_back({"one", timers.NowMs()}); });
    timers.Advance(10);
    // Joined at 10 ms but first called at 30, not 40: a newcomer falls in with the timer its rate
    // already has.
    const auto two = clock.Join(30, [&] { ticks.push_back({"two", timers.NowMs()}); });
    // The first member at its rate starts a timer now, so it is due at 10 + 100 = 110, after the
    // 90 ms the next Advance reaches.
    const auto slow = clock.Join(100, [&] { ticks.push_back({"slow", timers.NowMs()}); });
    EXPECT_EQ(timers.ArmedCount(), 2u) << "one timer for each rate";
    timers.Advance(80);
    EXPECT_EQ(ticks, (std::vector<Tick>{{"one", 30}, {"two", 30}, {"sent", 30}, {"one", 60}, {"two", 60}, {"sent", 60},
                                        {"one", 90}, {"two", 90}, {"sent", 90}}));

    ticks.clear();
    clock.Leave(one);
    // From 90 to 120 ms the two rates fall due apart, so each tick has a "sent" of its own.
    timers.Advance(30);
    EXPECT_EQ(ticks, (std::vector<Tick>{{"slow", 110}, {"sent", 110}, {"two", 120}, {"sent", 120}}));
    clock.Leave(two);
    clock.Leave(slow);
    EXPECT_EQ(timers.ArmedCount(), 0u) << "the last one to leave takes the timer with it";
    ticks.clear();
    timers.Advance(500);
    EXPECT_TRUE(ticks.empty());
}

TEST(PreviewClock, AMemberThatLeavesDuringATickIsNotCalledAfterwards) {
    VirtualTimerHost timers;
    std::vector<std::string> ticks;
    PreviewClock clock(timers, [&] { ticks.push_back("sent"); });
    // Empty until the second Join returns, as the first callback has to exist before the member it
    // removes.
    std::optional<PreviewClock::Member> second;
    clock.Join(30, [&] {
        ticks.push_back("first");
        if (second) clock.Leave(*second);
        // Without this the tick at 60 ms would leave the same member twice.
        second.reset();
    });
    second = clock.Join(30, [&] { ticks.push_back("second"); });
    timers.Advance(60);
    EXPECT_EQ(ticks, (std::vector<std::string>{"first", "sent", "first", "sent"}));
}

// What a member queued before it took the rate's last member away still goes out.
TEST(PreviewClock, ATickWhoseMembersAllLeaveStillSends) {
    VirtualTimerHost timers;
    std::vector<std::string> ticks;
    PreviewClock clock(timers, [&] { ticks.push_back("sent"); });
    std::optional<PreviewClock::Member> self;
    std::optional<PreviewClock::Member> other;
    self = clock.Join(30, [&] {
        ticks.push_back("queued");
        clock.Leave(*other);
        clock.Leave(*self);
    });
    other = clock.Join(30, [&] { ticks.push_back("never"); });
    // Both optionals must be filled before time moves, since the callback dereferences them
    // unchecked.
    timers.Advance(60);
    EXPECT_EQ(ticks, (std::vector<std::string>{"queued", "sent"}));
    EXPECT_EQ(timers.ArmedCount(), 0u);
}

TEST(PreviewClock, ARefusedTimerIsReportedAndLeavesNothingBehind) {
    VirtualTimerHost timers;
    PreviewClock clock(timers);
    timers.RefuseArms(1);
    EXPECT_ANY_THROW(clock.Join(30, [] {}));
    int ticks = 0;
    // Same rate as the refused Join: had that one left an entry behind, this one could join it
    // without arming a timer and never tick.
    clock.Join(30, [&] { ++ticks; });
    timers.Advance(30);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(timers.ArmedCount(), 1u);
}

}  // namespace

namespace {

// Frames put as they arrive: the first of each 30 ms tick of the clock, and none after it in
// the same tick, however the frames fall.
TEST(PreviewTicks, TakesTheFirstFrameOfEachTickOnly) {
    struct Case {
        const char* what;
        std::vector<std::int64_t> arrivals_ms;
        std::vector<bool> taken;
    };
    // Ticks are at / 30 rounded down: 1019 is in tick 33 and 1021 in 34, as the edge is at 1020.
    // Rounding toward zero would put -29 and 0 in one tick and refuse the last frame.
    const std::vector<Case> cases = {
        {"a 30 fps source: every frame", {1000, 1033, 1067, 1100, 1133}, {true, true, true, true, true}},
        {"a 60 fps source: at most one a tick", {1000, 1017, 1033, 1050, 1067, 1083}, {true, false, true, true, false, true}},
        {"two close by across a tick's edge", {1019, 1021}, {true, true}},
        {"the last moment of a tick, then its first", {1049, 1050, 1079}, {true, true, false}},
        {"a pause, then on", {1000, 5000, 5001}, {true, true, false}},
        {"a clock before its start", {-31, -29, 0}, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::PreviewTicks ticks;
        std::vector<bool> taken;
        for (const std::int64_t at : c.arrivals_ms) taken.push_back(ticks.Take(at, 30));
        EXPECT_EQ(taken, c.taken);
    }
    platform::PreviewTicks ticks;
    EXPECT_TRUE(ticks.Take(1000, 30));
    ticks.Forget();
    // 1001 shares tick 33 with 1000, so only Forget lets it through.
    EXPECT_TRUE(ticks.Take(1001, 30)) << "forgotten: the next frame is a first again";
}

}  // namespace
