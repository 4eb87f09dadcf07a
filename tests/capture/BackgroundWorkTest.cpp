// What may take a while happens off the window's thread: a source's teardown is waited for by
// a reaper, the camera list is made on a thread of its own, and a window that connects before
// the list is there picks its source when it arrives.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/capture/CameraCatalog.h"
#include "platform/capture/CameraListWait.h"
#include "platform/capture/CaptureService.h"
#include "tests/support/KeepSourceDialog.h"
#include "platform/core/VirtualTimerHost.h"
#include "platform/core/ThreadReaper.h"
#include "tests/support/MemorySources.h"

namespace {

using namespace platform;

// Runs the event loop until `done` holds, for at most five seconds.
bool SpinUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

TEST(ThreadReaper, TakesAThreadThatIsStillFinishingWithoutWaitingForIt) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    {
        ThreadReaper reaper;
        // Bounded, so that a reaper that waited here fails the test instead of hanging it.
        std::thread slow([released] { released.wait_for(std::chrono::seconds(3)); });
        reaper.Adopt(std::move(slow));  // returns while the thread still runs
        EXPECT_EQ(reaper.Pending(), 1);
        release.set_value();
        QElapsedTimer waited;
        waited.start();
        while (reaper.Pending() > 0 && waited.elapsed() < 5000) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(reaper.Pending(), 0);
        std::thread quick([] {});
        reaper.Adopt(std::move(quick));
    }  // the destructor joins what is left
}

// A teardown (or a device listing) that blocks, as a source in open() on a FIFO does, for far
// longer than anyone waits at the end. It ends when released, or after 30 s.
class BlockedTeardown {
public:
    void Block() {
        released_.wait_for(std::chrono::seconds(30));
        ended_ = true;
    }
    std::thread Start() {
        return std::thread([this] { Block(); });
    }
    void Release() { release_.set_value(); }
    bool Ended() const { return ended_; }

private:
    std::promise<void> release_;
    std::shared_future<void> released_ = release_.get_future().share();
    std::atomic<bool> ended_{false};
};

TEST(ThreadReaper, WaitsForTeardownsOnlyUntilTheDeadlineAndNamesWhatIsLeft) {
    BlockedTeardown fifo;
    {
        ThreadReaper reaper(std::chrono::milliseconds(50));
        reaper.Adopt(std::thread([] {}), "the test scene");
        reaper.Adopt(fifo.Start(), "the FIFO");
        const auto left = reaper.FinishBy(ThreadReaper::Clock::now() + std::chrono::milliseconds(500));
        EXPECT_EQ(left, std::vector<std::string>{"the FIFO"});
        EXPECT_EQ(reaper.Pending(), 1);
    }  // the destructor, too, waits no longer than its patience
    EXPECT_FALSE(fifo.Ended()) << "the reaper waited for the blocked teardown";
    fifo.Release();
    ASSERT_TRUE(SpinUntil([&] { return fifo.Ended(); }));
}

TEST(ThreadReaper, FinishesAsSoonAsEveryTeardownHasEnded) {
    BlockedTeardown slow;
    ThreadReaper reaper;
    reaper.Adopt(slow.Start(), "a camera");
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        slow.Release();
    });
    const auto deadline = ThreadReaper::Clock::now() + std::chrono::seconds(20);
    EXPECT_TRUE(reaper.FinishBy(deadline).empty());
    EXPECT_LT(ThreadReaper::Clock::now(), deadline) << "waited for the deadline, not for the teardown";
    EXPECT_EQ(reaper.Pending(), 0);
    release.join();
}

// A device that does not answer holds the listing up; the program may end meanwhile.
TEST(CameraCatalog, GoesWithoutWaitingForAListingThatHangsAndTellsNobodyWhenItEnds) {
    BlockedTeardown device;
    std::atomic<bool> listing{false};
    ThreadReaper reaper(std::chrono::milliseconds(50));
    int told = 0;
    {
        CameraCatalog catalog(reaper, [&] {
            listing = true;
            device.Block();
            return std::vector<SourceChoice>{SourceChoice{SourceChoice::Kind::Camera, "/dev/video0", "Cam", 320, 240}};
        });
        catalog.Refresh([&] { ++told; });
        ASSERT_TRUE(SpinUntil([&] { return listing.load(); }));
    }  // gone while the device still keeps the listing waiting
    EXPECT_EQ(reaper.FinishBy(ThreadReaper::Clock::now()), std::vector<std::string>{"the camera listing"});
    device.Release();
    EXPECT_TRUE(reaper.FinishBy(ThreadReaper::Clock::now() + std::chrono::seconds(10)).empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 0);
}

TEST(CameraCatalog, ListsOnAThreadOfItsOwnAndTellsTheWindowsThreadWhenDone) {
    std::promise<void> go;
    std::shared_future<void> may_list = go.get_future().share();
    std::thread::id listed_on;
    ThreadReaper reaper;
    CameraCatalog catalog(reaper, [&] {
        listed_on = std::this_thread::get_id();
        may_list.wait_for(std::chrono::seconds(3));
        SourceChoice camera;
        camera.kind = SourceChoice::Kind::Camera;
        camera.location = "/dev/v4l/by-id/usb-Cam-video-index0";
        return std::vector<SourceChoice>{camera};
    });
    EXPECT_FALSE(catalog.Listed());
    int told = 0;
    std::thread::id told_on;
    catalog.Refresh([&] {
        ++told;
        told_on = std::this_thread::get_id();
    });
    catalog.Refresh([&] { ++told; });  // joins the listing that runs, without waiting for it
    // Refresh returned while the listing is held up.
    EXPECT_FALSE(catalog.Listed());
    EXPECT_TRUE(catalog.Cameras().empty());
    go.set_value();
    ASSERT_TRUE(SpinUntil([&] { return told == 2; }));
    EXPECT_TRUE(catalog.Listed());
    ASSERT_EQ(catalog.Cameras().size(), 1u);
    EXPECT_EQ(told_on, std::this_thread::get_id());
    EXPECT_NE(listed_on, std::this_thread::get_id());
}

// A provider whose camera list arrives only when the test says so.
class SlowList final : public SourceProvider {
public:
    explicit SlowList(TimerHost& clock) : memory_(clock) {}
    std::vector<SourceChoice> Cameras() override { return listed_ ? memory_.cameras : std::vector<SourceChoice>{}; }
    bool CamerasListed() override { return listed_; }
    void ListCameras(std::function<void()> listed) override {
        ++listings;
        waiting_.push_back(std::move(listed));
    }
    std::unique_ptr<FrameSource> Make(const SourceChoice& choice, int scene) override { return memory_.Make(choice, scene); }

    void Finish() {
        listed_ = true;
        for (auto& listed : waiting_) listed();
        waiting_.clear();
    }
    testing_support::MemorySourceProvider& Memory() { return memory_; }
    int listings = 0;  // every device is opened once a listing

private:
    testing_support::MemorySourceProvider memory_;
    bool listed_ = false;
    std::vector<std::function<void()>> waiting_;
};

TEST(CaptureWindowSource, AWindowConnectedBeforeTheCamerasAreListedPicksItsSourceWhenTheyAre) {
    VirtualTimerHost timers;
    WindowRegistry windows;
    SlowList sources(timers);
    sources.Memory().cameras = {SourceChoice{SourceChoice::Kind::Camera, "/dev/v4l/by-id/usb-Cam-video-index0", "Cam", 320, 240}};
    KeepSourceDialog dialog;
    CaptureService capture(timers, windows, sources, dialog);
    QWidget panel;
    CaptureWindow window(capture, "My Capture Window", 0, &panel);

    ASSERT_EQ(windows.SendMessageA(window.Handle(), WM_CAP_DRIVER_CONNECT, 0, 0), 1);
    EXPECT_TRUE(window.Connected());
    EXPECT_TRUE(sources.Memory().made.empty());  // nothing opened while the list is not there
    EXPECT_EQ(windows.SendMessageA(window.Handle(), WM_CAP_GRAB_FRAME_NOSTOP, 0, 0), 0);

    sources.Finish();
    ASSERT_EQ(sources.Memory().made.size(), 1u);
    EXPECT_EQ(window.Choice().kind, SourceChoice::Kind::Camera);
    EXPECT_EQ(windows.SendMessageA(window.Handle(), WM_CAP_GRAB_FRAME_NOSTOP, 0, 0), 1);
}

// The first setup's dialog waits, with the event loop running, for the list its window
// connected without, and offers that list: one sweep of the devices, not a second one after.
TEST(CaptureWindowSource, TheFirstDialogWaitsForTheListBeingMadeAndListsNoMore) {
    VirtualTimerHost timers;
    WindowRegistry windows;
    SlowList sources(timers);
    sources.Memory().cameras = {SourceChoice{SourceChoice::Kind::Camera, "/dev/v4l/by-id/usb-Cam-video-index0", "Cam", 320, 240}};
    testing_support::ScriptedSourceDialog dialog;
    CaptureService capture(timers, windows, sources, dialog);
    QWidget panel;
    CaptureWindow window(capture, "My Capture Window", 0, &panel);

    ASSERT_EQ(windows.SendMessageA(window.Handle(), WM_CAP_DRIVER_CONNECT, 0, 0), 1);
    QTimer::singleShot(50, [&] { sources.Finish(); });  // the list arrives while the dialog waits
    ASSERT_EQ(windows.SendMessageA(window.Handle(), WM_CAP_DLG_VIDEOSOURCE, 0, 0), 1);
    ASSERT_EQ(dialog.shown.size(), 1u);
    EXPECT_EQ(dialog.shown[0].kind, SourceChoice::Kind::Camera);  // opened on the camera found
    EXPECT_EQ(sources.listings, 1);

    // A later opening offers the list as it stands and has it made anew for the next one.
    ASSERT_EQ(windows.SendMessageA(window.Handle(), WM_CAP_DLG_VIDEOSOURCE, 0, 0), 1);
    EXPECT_EQ(sources.listings, 2);
}

// A window connected while the list is being made, whose first dialog opens once the wait for
// the list has run out on the program's clock (a device that takes long to answer).
class ListSlowerThanTheWait : public ::testing::Test {
protected:
    void OpenFirstDialog() {
        ASSERT_EQ(windows.SendMessageA(window.Handle(), WM_CAP_DRIVER_CONNECT, 0, 0), 1);
        QTimer::singleShot(0, [this] { timers.Advance(kCameraListWaitMs); });
        ASSERT_EQ(windows.SendMessageA(window.Handle(), WM_CAP_DLG_VIDEOSOURCE, 0, 0), 1);
        ASSERT_EQ(dialog.offered.size(), 1u);
    }

    const std::string camera = "/dev/v4l/by-id/usb-Cam-video-index0";
    VirtualTimerHost timers;
    WindowRegistry windows;
    SlowList sources{timers};
    testing_support::ScriptedSourceDialog dialog;  // OK on the entry it opened on, unless answered
    CaptureService capture{timers, windows, sources, dialog};
    QWidget panel;
    CaptureWindow window{capture, "My Capture Window", 0, &panel};
};

// The list is waited for still: the dialog opens on the camera still to be found, and the window
// takes that camera when the list comes, instead of a test scene that would stand in for a
// camera that is there.
TEST_F(ListSlowerThanTheWait, IsWaitedForStillAndTheWindowTakesItsCameraWhenItComes) {
    sources.Memory().cameras = {SourceChoice{SourceChoice::Kind::Camera, camera, "Cam", 320, 240}};
    OpenFirstDialog();
    EXPECT_TRUE(dialog.offered[0].awaiting_list);
    EXPECT_TRUE(sources.Memory().made.empty()) << "a source was opened before the list came";

    sources.Finish();
    ASSERT_EQ(sources.Memory().made.size(), 1u);
    EXPECT_EQ(sources.Memory().made[0].location, camera);
    EXPECT_EQ(window.Choice().location, camera);
    EXPECT_EQ(sources.listings, 1);
}

// What the user chooses while the list is still to come is the window's source: the list
// arriving later does not put the first camera in its place.
TEST_F(ListSlowerThanTheWait, AChoiceMadeMeanwhileStaysWhenItComes) {
    sources.Memory().cameras = {SourceChoice{SourceChoice::Kind::Camera, camera, "Cam", 320, 240}};
    dialog.answer = SourceChoice{SourceChoice::Kind::Url, "rtsp://127.0.0.1:8554/live", "rtsp://127.0.0.1:8554/live", 320, 240};
    OpenFirstDialog();
    sources.Finish();
    ASSERT_EQ(sources.Memory().made.size(), 1u);
    EXPECT_EQ(sources.Memory().made[0].kind, SourceChoice::Kind::Url);
    EXPECT_EQ(window.Choice().kind, SourceChoice::Kind::Url);
}

}  // namespace
