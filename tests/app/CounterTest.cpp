// The interval counter as a user sees it, on virtual time.
#include <limits>

#include "tests/support/AppFixture.h"

namespace {

class Counter : public AppFixture {
protected:
    // Types the text, clicks start, and records the readout at every tick.
    void Start(const std::string& text) {
        form->Edit1->SetText(text);
        form->Button6->Click();
    }
    std::string Readout() const { return form->Label4->Caption(); }

    // Virtual time passes ms by ms; returns the instants at which the readout changed.
    std::vector<std::int64_t> ReadoutChangesDuring(std::int64_t ms) {
        std::vector<std::int64_t> changes;
        std::string last = Readout();
        std::size_t boxes_seen = boxes.shown().size();
        for (std::int64_t i = 0; i < ms; ++i) {
            Advance(1);
            if (Readout() != last || boxes.shown().size() != boxes_seen) changes.push_back(timers.NowMs());
            last = Readout();
            boxes_seen = boxes.shown().size();
        }
        return changes;
    }
};

TEST_F(Counter, DesignTextReadsFirstAfterASecondThenEveryInterval) {
    Start("0.2");
    EXPECT_EQ(ReadoutChangesDuring(1600), (std::vector<std::int64_t>{1000, 1200, 1400, 1600}));
    Advance(0);
    EXPECT_EQ(form->Timer2->Interval(), 200u);
    EXPECT_EQ(Readout(), "8000");  // 1600 ms / 0.2
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Counter, TheFirstReadoutIsElapsedOverSeconds) {
    Start("0.2");
    Advance(1000);
    EXPECT_EQ(Readout(), "5000");
}

TEST_F(Counter, AnEmptyFieldDoesNothing) {
    Start("");
    Advance(5000);
    EXPECT_FALSE(form->Timer2->Enabled());
    EXPECT_EQ(Readout(), "   ");
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Counter, BadTextIsReportedAfterEachQuietTimeUntilCorrected) {
    Start("abc");
    Advance(3000);  // boxes at 1000 and, two seconds after the first closed, at 3000
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"'abc' is not a valid floating point value.",
                                                       "'abc' is not a valid floating point value."}));
    EXPECT_EQ(Readout(), "   ");
    form->Edit1->SetText("0.5");
    Advance(2000);  // tick at 5000 sets the interval and reads 5000 / 0.5
    EXPECT_EQ(Readout(), "10000");
    EXPECT_EQ(form->Timer2->Interval(), 500u);
    Advance(500);
    EXPECT_EQ(Readout(), "11000");
    EXPECT_EQ(boxes.shown().size(), 2u);
}

// A person reads the box for longer than the interval, then has two seconds to correct the
// text before the next tick.
TEST_F(Counter, BadTextAtAFastRhythmLeavesTimeToCorrectItAfterTheBox) {
    Start("0.2");
    Advance(1000);
    ASSERT_EQ(form->Timer2->Interval(), 200u);
    form->Edit1->SetText("abc");
    ReadEachBoxFor(1500);
    Advance(200);  // the tick at 1200 fails; its box is read until 2700
    EXPECT_EQ(timers.NowMs(), 2700);
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(Readout(), "5000");

    EXPECT_TRUE(ReadoutChangesDuring(1000).empty());  // moving to the field: no box, no tick
    form->Edit1->SetText("0.5");                       // corrected at 3700
    EXPECT_EQ(ReadoutChangesDuring(1000), (std::vector<std::int64_t>{4700}));
    EXPECT_EQ(Readout(), "9400");  // 4700 ms / 0.5
    EXPECT_EQ(form->Timer2->Interval(), 500u);
    EXPECT_EQ(ReadoutChangesDuring(1000), (std::vector<std::int64_t>{5200, 5700}));
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(Counter, EmptyTextWhileRunningFailsWithTwoQuotes) {
    Start("0.2");
    Advance(1000);
    form->Edit1->SetText("");
    Advance(200);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"'' is not a valid floating point value."});
    EXPECT_EQ(Readout(), "5000");
}

TEST_F(Counter, ASecondClickRestartsTheElapsedTimeWithoutMovingTheTicks) {
    Start("0.2");
    Advance(1100);
    form->Button6->Click();
    EXPECT_EQ(ReadoutChangesDuring(300), (std::vector<std::int64_t>{1200, 1400}));
    EXPECT_EQ(Readout(), "1500");  // 300 ms since the second click
}

TEST_F(Counter, ZeroStopsTheCounterForGood) {
    Start("0.2");
    Advance(1000);
    form->Edit1->SetText("0");
    Advance(200);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Floating point division by zero."});
    EXPECT_EQ(Readout(), "5000");
    EXPECT_EQ(form->Timer2->Interval(), 0u);
    form->Edit1->SetText("0.2");
    form->Button6->Click();
    Advance(10000);
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(Readout(), "5000");
    EXPECT_TRUE(form->Timer2->Enabled());
}

// The window system has no timer left when the counter starts: the box, no start time taken,
// and no tick ever, not even after a further click.
TEST_F(Counter, NoTimerLeftAtTheStartLeavesTheCounterStill) {
    Advance(2500);  // a clock reading that differs from the start time before any start
    timers.RefuseArms(1);
    Start("0.2");
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Not enough timers available."});
    EXPECT_EQ(StartClock, 0);
    EXPECT_TRUE(form->Timer2->Enabled());  // it keeps the setting, unarmed
    Advance(10000);
    form->Button6->Click();  // on already, so nothing arms it
    Advance(10000);
    EXPECT_EQ(Readout(), "   ");
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(Counter, ZeroWithNoTimeElapsedIsAnInvalidOperation) {
    form->Edit1->SetText("0");
    form->Button6->Click();
    dispatch.Run([&] { form->Timer2Timer(form->Timer2); });
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Invalid floating point operation."});
    EXPECT_EQ(Readout(), "   ");
}

struct RhythmRow {
    const char* text;
    std::vector<std::int64_t> readouts_at;
    std::uint32_t interval_ms;
    const char* last_readout;
};

TEST_F(Counter, TheTypedIntervalSetsTheRhythm) {
    const RhythmRow rows[] = {
        {"1", {1000, 2000, 3000}, 1000, "3000"},       // never re-armed; readout in ms
        {"1.003", {1000, 2002, 3004}, 1002, "2995.0149551346"},
        {"0.063", {1000, 1062, 1124, 1186}, 62, "18825.3968253968"},
        {"0.001", {1000}, 0, "1000000"},               // one readout, then it stops without error
        {"-1", {1000}, 4294966296u, "-1000"},          // the next tick would be 49 days away
    };
    for (const auto& row : rows) {
        Form1 = nullptr;
        TForm1* fresh = nullptr;
        application.CreateForm(fresh);
        form = fresh;
        const std::int64_t started = timers.NowMs();
        Start(row.text);
        auto changes = ReadoutChangesDuring(row.readouts_at.back() + 50);
        for (auto& at : changes) at -= started;
        EXPECT_EQ(changes, row.readouts_at) << row.text;
        EXPECT_EQ(form->Timer2->Interval(), row.interval_ms) << row.text;
        EXPECT_EQ(Readout(), row.last_readout) << row.text;
        EXPECT_TRUE(boxes.shown().empty()) << row.text;
        if (row.interval_ms == 0 || row.interval_ms > 100000) {  // stopped, or nearly so
            Advance(100000);
            EXPECT_EQ(Readout(), row.last_readout) << row.text;
        }
        form->Timer2->SetEnabled(false);  // the next row starts from a quiet clock
    }
}

TEST_F(Counter, ACommaLocaleReadsCommasAndRefusesPoints) {
    services.format.DecimalSeparator = ',';
    Start("0.2");
    Advance(1000);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"'0.2' is not a valid floating point value."});
    form->Edit1->SetText("0,3");
    Advance(2000);  // the first tick after the box's quiet time, at 3000
    EXPECT_EQ(Readout(), "10000");
    Advance(300);
    EXPECT_EQ(Readout(), "11000");
}

}  // namespace
