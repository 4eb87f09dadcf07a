#include "platform/core/EventDispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/ScriptedBoxes.h"
#include "platform/core/Timer.h"
#include "platform/core/VirtualTimerHost.h"

namespace {

TEST(EventDispatch, ShowsAnEscapingExceptionAndKeepsWhatTheHandlerChanged) {
    platform::ScriptedBoxes boxes;
    platform::EventDispatch dispatch(boxes);
    int changed = 0;
    dispatch.Run([&] {
        changed = 1;
        throw platform::EFOpenError("place1.bmp");
    });
    EXPECT_EQ(changed, 1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].kind, platform::ScriptedBoxes::Kind::Error);
    EXPECT_EQ(boxes.shown()[0].text, "Cannot open file place1.bmp.");

    dispatch.Run([&] { changed = 2; });  // the next event is handled as usual
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST(EventDispatch, ForeignExceptionsAreShownToo) {
    platform::ScriptedBoxes boxes;
    platform::EventDispatch dispatch(boxes);
    dispatch.Run([] { throw std::runtime_error("odd"); });
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"odd."});
}

// A person reads an error box for longer than an interval. Ticks falling due meanwhile are
// dropped; when the box closes, each armed timer counts afresh from then, and none ticks within
// the quiet time after the box (a longer interval is waited out in full).
struct ClosedBoxFixture {
    platform::VirtualTimerHost host;
    platform::ScriptedBoxes boxes;
    platform::EventDispatch dispatch{boxes};
    std::vector<std::pair<std::string, std::int64_t>> ticks;

    // A timer that records its ticks under its name.
    std::unique_ptr<platform::TTimer> Timer(const std::string& name, std::uint32_t interval_ms) {
        auto timer = std::make_unique<platform::TTimer>(name, host, dispatch);
        timer->SetInterval(interval_ms);
        timer->OnTimer = [this, name](platform::TObject*) { ticks.emplace_back(name, host.NowMs()); };
        return timer;
    }
    std::vector<std::int64_t> TicksOf(const std::string& name) const {
        std::vector<std::int64_t> at;
        for (const auto& [who, when] : ticks) {
            if (who == name) at.push_back(when);
        }
        return at;
    }
};

TEST(EventDispatch, DropsTicksWhileAnErrorBoxIsOpenAndGivesQuietTimeAfterIt) {
    ClosedBoxFixture f;
    auto failing = f.Timer("failing", 1000);
    auto fast = f.Timer("fast", 100);
    auto slow = f.Timer("slow", 3000);
    auto off = f.Timer("off", 100);
    off->SetEnabled(false);
    int failures_left = 1;
    const auto record = failing->OnTimer;
    failing->OnTimer = [&](platform::TObject* sender) {
        record(sender);
        if (failures_left-- > 0) throw platform::Exception("broken");
    };
    f.boxes.while_open = [&] {
        f.boxes.while_open = nullptr;
        f.host.Advance(2500);  // the user reads the box until 3500
        off->SetEnabled(true);  // something switched on while the box is open is armed too
    };

    f.host.Advance(7000);
    using Ticks = std::vector<std::int64_t>;
    EXPECT_EQ(f.TicksOf("failing"), (Ticks{1000, 5500, 6500}));
    EXPECT_EQ(f.TicksOf("slow"), (Ticks{6500}));  // 3000 after the close, not 2000
    const Ticks fast_ticks = f.TicksOf("fast");
    ASSERT_EQ(fast_ticks.size(), 9u + 16u);
    EXPECT_EQ(fast_ticks[8], 900);  // nothing between the box's opening and the quiet time's end
    EXPECT_EQ(fast_ticks[9], 5500);
    EXPECT_EQ(fast_ticks.back(), 7000);  // then its own rhythm again
    EXPECT_EQ(f.TicksOf("off").front(), 5500);
    EXPECT_EQ(f.boxes.texts(), std::vector<std::string>{"broken."});
}

// The quiet time follows each box, whatever opened it; a timer armed after the box closed
// keeps its own interval.
TEST(EventDispatch, QuietTimeStartsWhenTheBoxClosesWhoeverOpenedIt) {
    ClosedBoxFixture f;
    auto fast = f.Timer("fast", 100);
    auto later = f.Timer("later", 100);
    later->SetEnabled(false);
    f.host.Advance(250);
    f.boxes.while_open = [&] { f.host.Advance(400); };  // a click's failure, read until 650
    f.dispatch.Run([] { throw platform::Exception("click failed"); });
    f.boxes.while_open = nullptr;
    f.host.Advance(100);
    later->SetEnabled(true);  // at 750
    f.host.Advance(2000);
    EXPECT_EQ(f.TicksOf("fast"), (std::vector<std::int64_t>{100, 200, 2650, 2750}));
    EXPECT_EQ(f.TicksOf("later").front(), 850);
}

// One box at a time: two timers failing at every tick never open a box over a box. After each
// box both count from its closing and fall due together; the one armed first fails first, and
// the other's tick is dropped behind its box.
TEST(EventDispatch, FailingTimersNeverOpenABoxOverABox) {
    ClosedBoxFixture f;
    auto one = f.Timer("one", 1000);
    auto two = f.Timer("two", 700);
    for (auto* timer : {one.get(), two.get()}) {
        const auto record = timer->OnTimer;
        timer->OnTimer = [record, timer](platform::TObject* sender) {
            record(sender);
            throw platform::Exception(timer->Name());
        };
    }
    int open = 0;
    int most_open = 0;
    f.boxes.while_open = [&] {
        most_open = std::max(most_open, ++open);
        f.host.Advance(1500);
        --open;
    };
    f.host.Advance(12000);
    EXPECT_EQ(most_open, 1);
    // two fails at 700, its box is read until 2200; then a box at 4200, 7700 and 11200.
    EXPECT_EQ(f.TicksOf("one"), (std::vector<std::int64_t>{4200, 7700, 11200}));
    EXPECT_EQ(f.boxes.texts(), (std::vector<std::string>{"two.", "one.", "one.", "one."}));
}

}  // namespace
