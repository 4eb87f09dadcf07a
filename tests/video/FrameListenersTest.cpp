// Listeners told of frames on the source's thread: one that waits (as a put to a display server
// that is slow to answer does) holds up nobody else, and once removed it is never called again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "platform/video/FrameListeners.h"

namespace {

using platform::Frame;
using platform::FrameListeners;

// Long enough for any machine to do what does not wait; a wait that runs out is the failure.
constexpr auto kBounded = std::chrono::seconds(10);

TEST(FrameListeners, AListenerThatWaitsHoldsUpNeitherOtherListenersNorTheirAddingAndRemoving) {
    FrameListeners listeners;
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> running = false;
    const FrameListeners::Id waiting = listeners.Add([&](const std::shared_ptr<const Frame>&) {
        running = true;
        entered.set_value();
        released.wait();
        running = false;
    });
    std::thread source([&] { listeners.Tell(std::make_shared<const Frame>()); });
    ASSERT_EQ(entered.get_future().wait_for(kBounded), std::future_status::ready);

    // Meanwhile another window listens, is told of a frame from another thread, and goes.
    int told = 0;
    auto others = std::async(std::launch::async, [&] {
        const FrameListeners::Id other = listeners.Add([&](const std::shared_ptr<const Frame>&) { ++told; });
        FrameListeners::Id removed_at_once = listeners.Add([](const std::shared_ptr<const Frame>&) {});
        listeners.Remove(removed_at_once);
        listeners.Remove(other);
    });
    const bool others_done = others.wait_for(kBounded) == std::future_status::ready;
    EXPECT_TRUE(others_done) << "adding or removing a listener waited for one that was running";

    // Its own removal waits for the call that is running: afterwards it neither runs nor will.
    std::atomic<bool> ran_after_removal = false;
    auto removal = std::async(std::launch::async, [&] {
        listeners.Remove(waiting);
        ran_after_removal = running.load();
    });
    EXPECT_EQ(removal.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
        << "removed while its call was still running";
    release.set_value();
    source.join();
    removal.wait();
    if (!others_done) others.wait();
    EXPECT_FALSE(ran_after_removal);
    listeners.Tell(std::make_shared<const Frame>());
    EXPECT_FALSE(running);
    EXPECT_EQ(told, 0);
}

TEST(FrameListeners, EachListenerIsToldOfEachFrameUntilRemovedAndGoesWithItsRemoval) {
    FrameListeners listeners;
    std::vector<int> told;
    auto kept = std::make_shared<int>(0);
    const auto one = listeners.Add([&, kept](const std::shared_ptr<const Frame>&) { told.push_back(1); });
    listeners.Add([&](const std::shared_ptr<const Frame>&) { told.push_back(2); });
    listeners.Tell(std::make_shared<const Frame>());
    listeners.Remove(one);
    EXPECT_EQ(kept.use_count(), 1) << "what the removed listener held outlived its removal";
    listeners.Tell(std::make_shared<const Frame>());
    listeners.Remove(one);  // a second time: nothing
    EXPECT_EQ(told, (std::vector<int>{1, 2, 2}));
}

}  // namespace
