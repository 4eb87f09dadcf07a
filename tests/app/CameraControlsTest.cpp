// A camera's controls through the real window: a channel on a camera holds its controls open,
// both channels on one camera share them, and a setup of a channel sets the values chosen for
// its camera again.
#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <thread>

#include <linux/v4l2-controls.h>

#include "platform/controls/CameraControlsHub.h"
#include "tests/support/AppFixture.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeControls.h"

namespace {

using namespace platform;

const SourceChoice kUsbCamera{SourceChoice::Kind::Camera, "/dev/v4l/by-id/usb-Cam-video-index0", "USB camera", 320, 240};

using testing_support::Eventually;

class CameraControlsThroughTheWindow : public AppFixture {
protected:
    CameraControlsThroughTheWindow() { capture.UseControls(&hub); }
    ~CameraControlsThroughTheWindow() override { capture.UseControls(nullptr); }

    testing_support::FakeCamera camera;
    ThreadReaper reaper;
    CameraControlsHub hub{camera.Opener(), reaper, std::chrono::milliseconds(20)};
};

TEST_F(CameraControlsThroughTheWindow, BothChannelsShareTheCamerasControlsAndASetupSetsTheChosenValuesAgain) {
    sources.cameras = {kUsbCamera};
    form->Button1->Click();
    form->Button4->Click();
    ASSERT_TRUE(Eventually([&] { return hub.Find(kUsbCamera.location) && hub.Find(kUsbCamera.location)->listed; }));
    EXPECT_EQ(camera.Opens(), 1);
    hub.Set(kUsbCamera.location, V4L2_CID_BRIGHTNESS, 60);
    ASSERT_TRUE(Eventually([&] { return camera.Value(V4L2_CID_BRIGHTNESS) == 60; }));

    // Another program moves it; setting up either channel again puts the chosen value back.
    for (auto* button : {form->Button1, form->Button4}) {
        camera.Drift(V4L2_CID_BRIGHTNESS, 200);
        ASSERT_TRUE(Eventually([&] { return hub.Find(kUsbCamera.location)->states.at(V4L2_CID_BRIGHTNESS).value == 200; }));
        button->Click();
        EXPECT_TRUE(Eventually([&] { return camera.Value(V4L2_CID_BRIGHTNESS) == 60; }));
    }

    // Once no window shows the camera, its controls are let go.
    capture.DestroyCaptureWindow(CaptureWnd1);
    EXPECT_NE(hub.Find(kUsbCamera.location), nullptr);
    capture.DestroyCaptureWindow(CaptureWnd2);
    EXPECT_EQ(hub.Find(kUsbCamera.location), nullptr);
}

TEST_F(CameraControlsThroughTheWindow, SourcesOtherThanCamerasHaveNoControls) {
    const SourceChoice yard{SourceChoice::Kind::File, "/videos/yard.mkv", "yard", 320, 240};
    const SourceChoice gate{SourceChoice::Kind::Url, "rtsp://127.0.0.1:8554/gate", "rtsp://127.0.0.1:8554/gate", 320, 240};
    for (const SourceChoice& choice : {yard, gate}) {
        source_dialog.answer = choice;
        form->Button1->Click();
        ASSERT_EQ(capture.Find(CaptureWnd1)->Choice().location, choice.location);
        EXPECT_EQ(hub.Find(choice.location), nullptr) << choice.location;
    }
}

}  // namespace
