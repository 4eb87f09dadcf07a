#include "platform/core/EventDispatch.h"

#include <gtest/gtest.h>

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

// While an error box is open no tick runs; each timer that fell due ticks once after it closes.
TEST(EventDispatch, HoldsTicksWhileAnErrorBoxIsOpen) {
    platform::VirtualTimerHost host;
    platform::ScriptedBoxes boxes;
    platform::EventDispatch dispatch(boxes);
    platform::TTimer failing("Failing", host, dispatch);
    platform::TTimer counting("Counting", host, dispatch);
    counting.SetInterval(100);

    std::vector<std::pair<std::string, std::int64_t>> ticks;
    int failures_left = 1;
    failing.OnTimer = [&](platform::TObject*) {
        ticks.emplace_back("failing", host.NowMs());
        if (failures_left-- > 0) throw platform::Exception("broken");
    };
    counting.OnTimer = [&](platform::TObject*) { ticks.emplace_back("counting", host.NowMs()); };
    // The user takes 2.5 s to close the first box: both timers fall due several times.
    boxes.while_open = [&] {
        boxes.while_open = nullptr;
        host.Advance(2500);
    };

    host.Advance(1000);  // counting ticks 9 times before both fall due at 1000
    ticks.erase(ticks.begin(), ticks.begin() + 9);

    using Tick = std::pair<std::string, std::int64_t>;
    const std::vector<Tick> expected{
        {"failing", 1000},                      // armed first, so it goes first; its box opens
        {"counting", 3500}, {"failing", 3500},  // held while open, each once, then run
    };
    EXPECT_EQ(ticks, expected);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"broken."});
    EXPECT_EQ(host.NowMs(), 3500);

    ticks.clear();
    host.Advance(100);
    EXPECT_EQ(ticks, (std::vector<Tick>{{"counting", 3600}}));  // rhythm from the arming goes on
}

}  // namespace
