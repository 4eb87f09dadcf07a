// The cameras' controls as the program keeps them: read on a thread of the camera's own, shared
// by both channels on one camera, kept for the run and set again when the camera comes back or
// is taken again, held still and let go, and never waited for by the window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <thread>

#include <linux/v4l2-controls.h>

#include "platform/controls/CameraControlsHub.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeControls.h"

namespace platform {
namespace {

constexpr const char* kCamera = "/dev/v4l/by-id/usb-fake-video-index0";

using testing_support::Eventually;

class ControlsHub : public ::testing::Test {
protected:
    const CameraControlsHub::View* View() { return hub->Find(kCamera); }
    bool Listed() { return View() && View()->listed; }
    std::int32_t Shown(std::uint32_t id) { return View()->states.at(id).value; }
    bool ShownInactive(std::uint32_t id) { return View()->states.at(id).inactive; }

    testing_support::FakeCamera camera;
    ThreadReaper reaper;
    std::unique_ptr<CameraControlsHub> hub =
        std::make_unique<CameraControlsHub>(camera.Opener(), reaper, std::chrono::milliseconds(20));
};

TEST_F(ControlsHub, ListsTheCamerasControlsWithTheirValuesAndFollowsTheDriver) {
    hub->Use(kCamera);
    ASSERT_TRUE(Eventually([&] { return Listed(); }));
    EXPECT_EQ(View()->controls.size(), camera.Controls().size());
    EXPECT_EQ(Shown(V4L2_CID_BRIGHTNESS), 128);
    EXPECT_TRUE(ShownInactive(V4L2_CID_GAIN));
    // Automatic gain moves the gain: the view follows.
    camera.Drift(V4L2_CID_GAIN, 171);
    EXPECT_TRUE(Eventually([&] { return Shown(V4L2_CID_GAIN) == 171; }));
    // Automatic gain off: gain becomes active.
    hub->Set(kCamera, V4L2_CID_AUTOGAIN, 0);
    EXPECT_TRUE(Eventually([&] { return !ShownInactive(V4L2_CID_GAIN); }));
    hub->LetGo(kCamera);
    EXPECT_EQ(View(), nullptr);
}

TEST_F(ControlsHub, BothChannelsOnOneCameraShareItsControls) {
    hub->Use(kCamera);
    hub->Use(kCamera);
    ASSERT_TRUE(Eventually([&] { return Listed(); }));
    hub->Set(kCamera, V4L2_CID_BRIGHTNESS, 40);
    EXPECT_TRUE(Eventually([&] { return camera.Value(V4L2_CID_BRIGHTNESS) == 40; }));
    // One channel lets go; the other still has the camera's controls, opened once.
    hub->LetGo(kCamera);
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(Shown(V4L2_CID_BRIGHTNESS), 40);
    EXPECT_EQ(camera.Opens(), 1);
}

TEST_F(ControlsHub, ChosenValuesAreSetAgainWhenTheCameraComesBackAndWhenItIsTakenAgain) {
    hub->Use(kCamera);
    ASSERT_TRUE(Eventually([&] { return Listed(); }));
    hub->Set(kCamera, V4L2_CID_BRIGHTNESS, 200);
    hub->Set(kCamera, V4L2_CID_AUTOGAIN, 0);
    hub->Set(kCamera, V4L2_CID_GAIN, 33);
    ASSERT_TRUE(Eventually([&] { return camera.Value(V4L2_CID_GAIN) == 33; }));

    camera.Unplug();
    ASSERT_TRUE(Eventually([&] { return !View()->problem.empty(); }));
    EXPECT_NE(View()->problem.find("No such device"), std::string::npos) << View()->problem;
    camera.Plug();  // back with its defaults
    ASSERT_TRUE(Eventually([&] { return camera.Opens() == 2 && camera.Value(V4L2_CID_GAIN) == 33; }));
    EXPECT_EQ(camera.Value(V4L2_CID_BRIGHTNESS), 200);
    EXPECT_EQ(camera.Value(V4L2_CID_AUTOGAIN), 0);
    EXPECT_TRUE(Eventually([&] { return View()->problem.empty() && Shown(V4L2_CID_GAIN) == 33; }));

    // Every user gone, the values changed behind the program's back: taken again, it sets them.
    hub->LetGo(kCamera);
    camera.Unplug();
    camera.Plug();
    hub->Use(kCamera);
    EXPECT_TRUE(Eventually([&] { return camera.Value(V4L2_CID_BRIGHTNESS) == 200 && camera.Value(V4L2_CID_GAIN) == 33; }));
}

TEST_F(ControlsHub, HoldingSwitchesEveryAutomaticControlToManualAtItsValueAndLettingGoBack) {
    hub->Use(kCamera);
    ASSERT_TRUE(Eventually([&] { return Listed(); }));
    camera.Drift(V4L2_CID_GAIN, 171);
    camera.Drift(V4L2_CID_WHITE_BALANCE_TEMPERATURE, 5200);
    ASSERT_TRUE(Eventually([&] { return Shown(V4L2_CID_GAIN) == 171; }));

    hub->ToggleHold(kCamera);
    EXPECT_TRUE(View()->held);
    ASSERT_TRUE(Eventually([&] {
        return camera.Value(V4L2_CID_AUTOGAIN) == 0 && camera.Value(V4L2_CID_AUTO_WHITE_BALANCE) == 0 &&
               camera.Value(V4L2_CID_EXPOSURE_AUTO) == V4L2_EXPOSURE_MANUAL && camera.Value(V4L2_CID_FOCUS_AUTO) == 0;
    }));
    EXPECT_EQ(camera.Value(V4L2_CID_GAIN), 171);
    EXPECT_EQ(camera.Value(V4L2_CID_WHITE_BALANCE_TEMPERATURE), 5200);
    EXPECT_TRUE(Eventually([&] { return !ShownInactive(V4L2_CID_GAIN); }));

    hub->ToggleHold(kCamera);
    EXPECT_FALSE(View()->held);
    EXPECT_TRUE(Eventually([&] {
        return camera.Value(V4L2_CID_AUTOGAIN) == 1 && camera.Value(V4L2_CID_AUTO_WHITE_BALANCE) == 1 &&
               camera.Value(V4L2_CID_EXPOSURE_AUTO) == 3 && camera.Value(V4L2_CID_FOCUS_AUTO) == 1;
    }));
}

TEST_F(ControlsHub, DefaultsAndRestorePutTheCameraBack) {
    hub->Use(kCamera);
    ASSERT_TRUE(Eventually([&] { return Listed(); }));
    hub->Set(kCamera, V4L2_CID_BRIGHTNESS, 10);
    hub->Set(kCamera, V4L2_CID_POWER_LINE_FREQUENCY, 2);
    hub->ToggleHold(kCamera);
    ASSERT_TRUE(Eventually([&] { return camera.Value(V4L2_CID_AUTOGAIN) == 0; }));
    hub->Defaults(kCamera);
    EXPECT_FALSE(View()->held);
    EXPECT_TRUE(Eventually([&] {
        return camera.Value(V4L2_CID_BRIGHTNESS) == 128 && camera.Value(V4L2_CID_POWER_LINE_FREQUENCY) == 1 &&
               camera.Value(V4L2_CID_AUTOGAIN) == 1 && camera.Value(V4L2_CID_EXPOSURE_AUTO) == 3;
    }));
    hub->Restore(kCamera, {{V4L2_CID_BRIGHTNESS, 10}, {V4L2_CID_POWER_LINE_FREQUENCY, 2}}, true);
    EXPECT_TRUE(View()->held);
    EXPECT_TRUE(Eventually([&] {
        return camera.Value(V4L2_CID_BRIGHTNESS) == 10 && camera.Value(V4L2_CID_POWER_LINE_FREQUENCY) == 2 &&
               camera.Value(V4L2_CID_AUTOGAIN) == 0;
    }));
}

TEST_F(ControlsHub, AStalledCameraHoldsUpNeitherTheWindowNorTheEnd) {
    hub->Use(kCamera);
    ASSERT_TRUE(Eventually([&] { return Listed(); }));
    camera.Stall();
    const auto before = std::chrono::steady_clock::now();
    hub->Set(kCamera, V4L2_CID_BRIGHTNESS, 1);
    ASSERT_TRUE(Eventually([&] { return camera.Stuck(); }));
    // The window goes on while the write waits in the camera; a dragged slider's further
    // writes wait as one.
    for (int value = 2; value <= 50; ++value) hub->Set(kCamera, V4L2_CID_BRIGHTNESS, value);
    hub->ToggleHold(kCamera);
    EXPECT_EQ(Shown(V4L2_CID_BRIGHTNESS), 50);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    EXPECT_TRUE(camera.Stuck());
    camera.Release();
    EXPECT_TRUE(Eventually([&] { return camera.Value(V4L2_CID_BRIGHTNESS) == 50 && camera.Value(V4L2_CID_AUTOGAIN) == 0; }));
    // Stalled again, the hub goes without waiting for the camera.
    camera.Stall();
    hub->Set(kCamera, V4L2_CID_BRIGHTNESS, 60);
    ASSERT_TRUE(Eventually([&] { return camera.Stuck(); }));
    const auto ending = std::chrono::steady_clock::now();
    hub.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - ending, std::chrono::milliseconds(500));
    camera.Release();
}

}  // namespace
}  // namespace platform
