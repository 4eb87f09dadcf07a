// The previews' shared ticks, and the frames a preview puts as they come, on virtual time.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/screen/PreviewClock.h"
#include "platform/screen/StreamedPreview.h"
#include "platform/core/VirtualTimerHost.h"

namespace {

using platform::PreviewClock;
using platform::VirtualTimerHost;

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
    const auto two = clock.Join(30, [&] { ticks.push_back({"two", timers.NowMs()}); });
    const auto slow = clock.Join(100, [&] { ticks.push_back({"slow", timers.NowMs()}); });
    EXPECT_EQ(timers.ArmedCount(), 2u) << "one timer for each rate";
    timers.Advance(80);
    EXPECT_EQ(ticks, (std::vector<Tick>{{"one", 30}, {"two", 30}, {"sent", 30}, {"one", 60}, {"two", 60}, {"sent", 60},
                                        {"one", 90}, {"two", 90}, {"sent", 90}}));

    ticks.clear();
    clock.Leave(one);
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
    std::optional<PreviewClock::Member> second;
    clock.Join(30, [&] {
        ticks.push_back("first");
        if (second) clock.Leave(*second);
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
    EXPECT_TRUE(ticks.Take(1001, 30)) << "forgotten: the next frame is a first again";
    EXPECT_EQ(platform::PreviewTicks::EdgeAfter(1019, 30), 1020);
    EXPECT_EQ(platform::PreviewTicks::EdgeAfter(1020, 30), 1050) << "a tick's first moment is its own";
    EXPECT_EQ(platform::PreviewTicks::EdgeAfter(-1, 30), 0);
}

using platform::Frame;
using platform::StreamedPreview;

// What an output was asked to put, and when.
struct Put {
    std::string how;             // "in place" (a frame), "show" or "queue" (an image)
    std::uint64_t sequence = 0;  // of a frame put in place
    std::int64_t at_ms = 0;
};

// An output that notes its puts; one with a gate waits at each put in place until the gate
// opens, as a put waits for a display server that is slow to answer.
class NotingOutput final : public platform::PreviewOutput {
public:
    explicit NotingOutput(const platform::TimerHost& clock, std::shared_future<void> gate = {})
        : clock_(clock), gate_(std::move(gate)) {}
    void Show(const QImage&, const QRect&) override { Note({"show", 0, clock_.NowMs()}); }
    void Queue(const QImage&, const QRect&) override { Note({"queue", 0, clock_.NowMs()}); }
    bool ShowInPlace(const std::shared_ptr<const Frame>& frame, const QRect&) override {
        entered_.set_value();
        if (gate_.valid()) gate_.wait();
        Note({"in place", frame->sequence, clock_.NowMs()});
        return true;
    }
    void LetGoOfFrames() override {
        const std::lock_guard lock(m_);
        ++let_go_;
    }
    std::vector<Put> Puts() {
        const std::lock_guard lock(m_);
        return puts_;
    }
    int LetGo() {
        const std::lock_guard lock(m_);
        return let_go_;
    }
    // Ready once a put in place has begun.
    std::future<void> Entered() { return entered_.get_future(); }

private:
    void Note(Put put) {
        const std::lock_guard lock(m_);
        puts_.push_back(std::move(put));
    }
    const platform::TimerHost& clock_;
    std::shared_future<void> gate_;
    std::mutex m_;
    std::vector<Put> puts_;
    int let_go_ = 0;
    struct OnceEntered : std::promise<void> {
        void set_value() {
            if (!set_) std::promise<void>::set_value();
            set_ = true;
        }
        bool set_ = false;
    } entered_;
};

std::shared_ptr<const Frame> Numbered(std::uint64_t sequence) {
    auto frame = std::make_shared<Frame>(platform::SolidFrame(4, 4));
    frame->sequence = sequence;
    return frame;
}

const QSize kWindow(4, 4);
const QRect kArea(0, 0, 4, 4);

// However the frames fall, the screen shows at each edge of a 30 ms tick the newest frame that
// came before it, with at most one put a tick; a frame that is the first of its tick goes at
// once.
TEST(StreamedPreview, AtEveryEdgeOfATickTheNewestFrameIsOnTheScreen) {
    struct Case {
        const char* what;
        std::vector<std::int64_t> arrivals_ms;
        bool each_at_once;  // every frame is the first of its tick
    };
    const std::vector<Case> cases = {
        {"30 fps", {1000, 1033, 1067, 1100, 1133}, true},
        {"60 fps", {1000, 1017, 1033, 1050, 1067, 1083, 1100, 1117}, false},
        {"45 fps", {1000, 1022, 1044, 1067, 1089, 1111}, false},
        {"a burst, then nothing", {1000, 1003, 1006, 1009}, false},
        {"bursts across edges", {1018, 1019, 1021, 1022, 1049, 1050, 1051, 1079}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualTimerHost clock;
        auto window_side = std::make_unique<NotingOutput>(clock);
        auto source_side = std::make_unique<NotingOutput>(clock);
        NotingOutput& screen = *source_side;
        StreamedPreview preview(std::move(window_side), std::move(source_side), clock);
        preview.Arm(kWindow, kArea, 30);
        for (std::size_t i = 0; i < c.arrivals_ms.size(); ++i) {
            clock.Advance(c.arrivals_ms[i] - clock.NowMs());
            preview.Offer(Numbered(i + 1));
        }
        clock.Advance(100);
        const std::vector<Put> puts = screen.Puts();
        ASSERT_FALSE(puts.empty());
        for (std::size_t i = 1; i < puts.size(); ++i) {
            EXPECT_LT(puts[i - 1].at_ms / 30, puts[i].at_ms / 30) << "two puts in the tick of " << puts[i].at_ms;
        }
        for (std::int64_t edge = platform::PreviewTicks::EdgeAfter(c.arrivals_ms.front(), 30);
             edge <= platform::PreviewTicks::EdgeAfter(c.arrivals_ms.back(), 30); edge += 30) {
            std::uint64_t newest = 0;
            for (std::size_t i = 0; i < c.arrivals_ms.size(); ++i) {
                if (c.arrivals_ms[i] < edge) newest = i + 1;
            }
            std::uint64_t shown = 0;
            for (const Put& p : puts) {
                if (p.at_ms <= edge) shown = p.sequence;
            }
            EXPECT_EQ(shown, newest) << "at the edge " << edge;
        }
        if (c.each_at_once) {
            ASSERT_EQ(puts.size(), c.arrivals_ms.size());
            for (std::size_t i = 0; i < puts.size(); ++i) EXPECT_EQ(puts[i].at_ms, c.arrivals_ms[i]) << "frame " << i + 1;
        }
    }
}

// Long enough for any machine to do what does not wait; a wait that runs out is the failure.
constexpr auto kBounded = std::chrono::seconds(10);

TEST(StreamedPreview, APutOfTheSourcesThreadThatWaitsForTheScreenHoldsUpNoCallOfTheWindow) {
    VirtualTimerHost clock;
    std::promise<void> open;
    auto window_side = std::make_unique<NotingOutput>(clock);
    auto source_side = std::make_unique<NotingOutput>(clock, open.get_future().share());
    NotingOutput& window_screen = *window_side;
    std::future<void> entered = source_side->Entered();
    StreamedPreview preview(std::move(window_side), std::move(source_side), clock);
    preview.Arm(kWindow, kArea, 30);
    std::thread source([&] { preview.Offer(Numbered(1)); });
    ASSERT_EQ(entered.wait_for(kBounded), std::future_status::ready);

    // What the window does at its ticks and paints, the source's put still waiting.
    auto window = std::async(std::launch::async, [&] {
        preview.Arm(kWindow, kArea, 30);
        EXPECT_TRUE(preview.Armed());
        preview.QueueNewer(Numbered(2));
        EXPECT_TRUE(preview.ShowAgain(kArea));
        preview.Disarm();
        preview.Queue(QImage(4, 4, QImage::Format_RGB32), kArea);
        preview.Show(QImage(4, 4, QImage::Format_RGB32), kArea);
        preview.Reset();
    });
    const bool done = window.wait_for(kBounded) == std::future_status::ready;
    EXPECT_TRUE(done) << "the window's thread waited for the source's put";
    open.set_value();
    source.join();
    window.wait();
    EXPECT_EQ(window_screen.Puts().size(), 4U);
    // The frame landed after the window put its own picture: the window is told, once.
    EXPECT_TRUE(preview.TakeOverdrawn());
    EXPECT_FALSE(preview.TakeOverdrawn());
}

}  // namespace
