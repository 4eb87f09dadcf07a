#include <QTimer>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "app/EndWithoutWaiting.h"
#include "app/WinMain.h"
#include "platform/core/Exceptions.h"
#include "platform/widgets/QtTimerHost.h"
#include "tests/support/AppFixture.h"

namespace {

bool AnyWindowShown() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) return true;
    }
    return false;
}

// A clock that refuses the first timer asked of it with the given failure. The window asks for
// its first timer while it is being built, so the failure comes out of its construction.
class FailingFirstTimer final : public platform::TimerHost {
public:
    explicit FailingFirstTimer(std::function<void()> failure) : failure_(std::move(failure)) {}
    std::int64_t NowMs() const override { return inner_.NowMs(); }
    TimerId Arm(std::uint32_t interval_ms, std::function<void()> due) override {
        if (failure_) {
            const auto failure = std::exchange(failure_, nullptr);
            failure();
        }
        return inner_.Arm(interval_ms, std::move(due));
    }
    void Disarm(TimerId id) override { inner_.Disarm(id); }
    void Restart(TimerId id, std::uint32_t first_ms) override { inner_.Restart(id, first_ms); }

private:
    platform::VirtualTimerHost inner_;
    std::function<void()> failure_;
};

struct StartupCase {
    const char* name;
    std::function<void()> failure;
    std::vector<std::string> shown;
};

TEST(Startup, AFailureWhileTheWindowIsBuiltShowsABoxNoWindowAndEndsWithZero) {
    const StartupCase cases[] = {
        {"one of ours", [] { throw platform::EOutOfResources("Not enough timers available"); },
         {"Not enough timers available."}},
        {"anything else", [] { throw std::logic_error("deep inside"); }, {""}},
        {"not even an exception", [] { throw 42; }, {""}},
    };
    InitializeUnit1();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool failed = false;
        FailingFirstTimer timers([&] {
            failed = true;
            c.failure();
        });
        platform::ScriptedBoxes boxes;
        platform::EventDispatch dispatch(boxes);
        platform::WindowRegistry windows;
        platform::Services services{timers, boxes, dispatch, windows, platform::FormatSettings{}};
        platform::TApplication application(services);
        bool window_shown_with_box = true;
        boxes.while_open = [&] { window_shown_with_box = AnyWindowShown(); };
        Form1 = nullptr;
        int code = -1;
        EXPECT_NO_THROW(code = WinMain(application));
        EXPECT_TRUE(failed);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(boxes.texts(), c.shown);
        EXPECT_FALSE(window_shown_with_box);
        EXPECT_EQ(Form1, nullptr);
        EXPECT_EQ(application.MainForm(), nullptr);
        EXPECT_FALSE(AnyWindowShown());
    }
}

// A person reads each error box of a counter failing at a fast rhythm, presses OK, and in the
// quiet time after it reaches the leave button: the program ends with 0. Virtual time, but the
// real event loop, which the leave button ends.
TEST(Startup, TheLeaveButtonBetweenBoxesEndsWithZero) {
    InitializeUnit1();
    platform::VirtualTimerHost timers;
    platform::ScriptedBoxes boxes;
    platform::EventDispatch dispatch(boxes);
    platform::WindowRegistry windows;
    platform::Services services{timers, boxes, dispatch, windows, platform::FormatSettings{}};
    platform::TApplication application(services);
    std::size_t boxes_before_leaving = 0;
    QTimer::singleShot(0, [&] {
        Form1->Edit1->SetText("0.2");
        Form1->Button6->Click();
        timers.Advance(1000);  // the counter runs every 200 ms
        Form1->Edit1->SetText("abc");
        int held = 0;
        boxes.while_open = [&] {
            if (held++ < 20) timers.Advance(1500);  // bounded, should boxes come back to back
        };
        timers.Advance(200);   // the tick at 1200 fails; the box is read until 2700
        timers.Advance(1000);  // moving to the button
        boxes_before_leaving = boxes.shown().size();
        Form1->Button5->Click();
    });
    EXPECT_EQ(WinMain(application), 0);
    EXPECT_EQ(boxes_before_leaving, 1u);
    EXPECT_FALSE(Form1->Client()->isVisible());
    Form1 = nullptr;
}

// The real event loop and real timers: the window closes whatever else runs.
class RealLoop : public ::testing::Test {
protected:
    RealLoop() { InitializeUnit1(); }
    ~RealLoop() override { Form1 = nullptr; }
    platform::QtTimerHost timers;
    platform::ScriptedBoxes boxes;
    platform::EventDispatch dispatch{boxes};
    platform::WindowRegistry windows;
    platform::Services services{timers, boxes, dispatch, windows, platform::FormatSettings{}};
    platform::TApplication application{services};
};

TEST_F(RealLoop, TheLeaveButtonEndsWithZeroWhileTimersRun) {
    QTimer::singleShot(0, [] {
        Form1->Timer1->SetEnabled(true);
        Form1->Button6->Click();  // the interval counter's start
        Form1->Timer2->SetEnabled(true);
        Form1->Button5->Click();
    });
    EXPECT_EQ(WinMain(application), 0);
    EXPECT_FALSE(Form1->Client()->isVisible());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(RealLoop, ClosingTheWindowEndsWithZero) {
    QTimer::singleShot(0, [] {
        Form1->Timer1->SetEnabled(true);
        Form1->Client()->close();  // what the title bar's close button does
    });
    EXPECT_EQ(WinMain(application), 0);
    EXPECT_FALSE(Form1->Client()->isVisible());
}

}  // namespace

// The end without waiting for what is stuck: the exit code the program was to end with, a line
// naming what was left, and none of the exit handlers that would wait for it or pull its
// objects from under it (here one that would change the exit code).
TEST(EndWithoutWaiting, EndsAtOnceWithTheExitCodeAndSaysWhatWasLeft) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit([] { std::_Exit(3); });
            EndWithoutWaiting(7, {"/home/user/clip.avi", "the camera listing"});
        },
        testing::ExitedWithCode(7), "ended without waiting for /home/user/clip.avi, the camera listing");
}
