// The program's timers on Qt's real event loop. Only what cannot depend on how busy the
// machine is gets checked: ticks never come early, they keep coming, and the seam's promises
// about restarting and disarming hold. How fast anything runs is the benchmarks' business.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <vector>

#include "platform/widgets/QtTimerHost.h"

namespace {

using platform::QtTimerHost;

// Runs Qt's event loop until done() holds or limit_ms passes.
bool RunUntil(const std::function<bool()>& done, int limit_ms = 10000) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < limit_ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

TEST(QtTimerHost, APeriodicTimerTicksAgainAndAgainNeverBeforeItsTime) {
    QtTimerHost host;
    std::vector<std::int64_t> ticks;
    const std::int64_t armed_at = host.NowMs();
    const auto id = host.Arm(30, [&] { ticks.push_back(host.NowMs()); });
    ASSERT_TRUE(RunUntil([&] { return ticks.size() >= 6; }));
    host.Disarm(id);
    // Tick k comes no earlier than k intervals from the arming (periods kept from the start); Qt
    // rounds a precise timer to whole milliseconds: one of slack, no more.
    for (std::size_t k = 1; k <= ticks.size(); ++k) {
        EXPECT_GE(ticks[k - 1] - armed_at, static_cast<std::int64_t>(k) * 30 - 1) << "tick " << k << " came early";
    }
}

TEST(QtTimerHost, RestartPutsTheNextTickFirstMsAwayThenTheIntervalRepeats) {
    QtTimerHost host;
    std::vector<std::int64_t> ticks;
    const auto id = host.Arm(20, [&] { ticks.push_back(host.NowMs()); });
    ASSERT_TRUE(RunUntil([&] { return ticks.size() >= 2; }));
    ticks.clear();
    const std::int64_t restarted_at = host.NowMs();
    host.Restart(id, 150);
    ASSERT_TRUE(RunUntil([&] { return ticks.size() >= 3; }));
    host.Disarm(id);
    EXPECT_GE(ticks[0] - restarted_at, 149) << "a tick came before the restart's wait was over";
    EXPECT_GE(ticks[2] - restarted_at, 150 + 2 * 20 - 1) << "the interval did not follow the first wait";
}

TEST(QtTimerHost, ATickThatDisarmsItsTimerIsItsLast) {
    QtTimerHost host;
    int own = 0;
    int other = 0;
    QtTimerHost::TimerId id = 0;
    id = host.Arm(10, [&] {
        ++own;
        host.Disarm(id);
    });
    const auto witness = host.Arm(10, [&] { ++other; });
    // Long enough for many more ticks, had the first timer gone on.
    ASSERT_TRUE(RunUntil([&] { return other >= 15; }));
    host.Disarm(witness);
    EXPECT_EQ(own, 1);
}

}  // namespace
