// A camera's own controls on real Video4Linux2 devices: vivid's two webcams in the kernel of a
// small virtual machine. The source dialog lists what the driver offers, a change shows in
// the next snapshot, the driver's greying is followed, the picture is held still and let go,
// Cancel puts the camera back, the chosen values come back with the camera after an unplug and
// with a new setup, and both channels on one camera share them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <linux/v4l2-controls.h>
#include <unistd.h>

#include "platform/capture/CaptureService.h"
#include "platform/capture/QtVideoSourceDialog.h"
#include "platform/controls/CameraControlsHub.h"
#include "platform/controls/V4l2Controls.h"
#include "platform/graphics/Bitmap.h"
#include "platform/widgets/QtTimerHost.h"
#include "tests/webcam/Vivid.h"
#include "tests/support/SourceDialogHands.h"

namespace platform {
namespace {

constexpr const char* kCamera = "/dev/video0";
// vivid's own controls.
constexpr std::uint32_t kVividButton = 0x0098f900;
constexpr std::uint32_t kVividInteger64 = 0x0098f903;
constexpr std::uint32_t kVividMenu = 0x0098f904;
constexpr std::uint32_t kVividString = 0x0098f905;
constexpr std::uint32_t kVividIntegerMenu = 0x0098f907;
constexpr std::uint32_t kVividReadOnly = 0x0098f90c;
constexpr std::uint32_t kVividTestPattern = 0x00f0f000;
constexpr std::uint32_t kVividDisconnect = 0x00f0f041;

// Real devices and real threads: bounded waits on real time, generous for an emulated machine.
bool Eventually(const std::function<bool()>& done, int seconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// What the device says, through a handle of the test's own.
std::int32_t OnDevice(std::uint32_t id) { return OpenV4l2Controls(kCamera)->Get(id).value; }
bool InactiveOnDevice(std::uint32_t id) { return OpenV4l2Controls(kCamera)->Get(id).inactive; }
void SetOnDevice(std::uint32_t id, std::int32_t value) { OpenV4l2Controls(kCamera)->Set(id, value); }

QDialog* OpenDialog() { return testing_support::OpenSourceDialog(); }

template <typename W>
W* Control(QDialog& dialog, std::uint32_t id) {
    return testing_support::ControlWidget<W>(dialog, id);
}

void Click(QDialog& dialog, QWidget* widget) { testing_support::ClickControl(dialog, widget); }

void Key(QDialog& dialog, QWidget* widget, Qt::Key key) {
    ASSERT_NE(widget, nullptr);
    dialog.findChild<QScrollArea*>()->ensureWidgetVisible(widget);
    widget->setFocus();
    QTest::keyClick(widget, key);
}

void Press(QDialog& dialog, QDialogButtonBox::StandardButton which) {
    QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(which), Qt::LeftButton);
}

class ControlsOnVivid : public ::testing::Test {
protected:
    ControlsOnVivid() {
        // Each test starts from the driver's defaults, whatever the one before left.
        const auto device = OpenV4l2Controls(kCamera);
        for (const CameraControl& control : device->List()) {
            if (control.kind != ControlKind::Button && !control.read_only) device->Set(control.id, control.default_value);
        }
        capture.UseControls(&hub);
        const SourceChoice camera{SourceChoice::Kind::Camera, kCamera, "vivid", 320, 240};
        capture.Remember(0, camera);
        capture.Remember(2, camera);
        std::filesystem::create_directories(dir);
    }
    ~ControlsOnVivid() override {
        for (CaptureWindow* window : windows_made) delete window;
        std::filesystem::remove_all(dir);
    }

    // A channel on the camera: its capture window, connected and previewing.
    CaptureWindow& Channel(int id) {
        auto* window = new CaptureWindow(capture, id == 0 ? "My Capture Window" : "My Capture Window2", id, &panel);
        windows_made.push_back(window);
        windows.SendMessageA(window->Handle(), WM_CAP_DRIVER_CONNECT, 0, 0);
        windows.SendMessageA(window->Handle(), WM_CAP_SET_PREVIEWRATE, 30, 0);
        windows.SendMessageA(window->Handle(), WM_CAP_SET_PREVIEW, 1, 0);
        return *window;
    }

    // Opens the window's source dialog, runs `act` once its controls are read, and returns
    // when the dialog has closed (act closes it, or it is cancelled).
    void InDialog(CaptureWindow& window, const std::function<void(QDialog&)>& act) {
        bool acted = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QDialog* dialog = OpenDialog();
            if (!dialog) return;
            poll.stop();
            acted = true;
            EXPECT_TRUE(Eventually([&] { return Control<QSlider>(*dialog, V4L2_CID_BRIGHTNESS) != nullptr; }))
                << "the camera's controls never showed";
            act(*dialog);
            if (dialog->isVisible()) Press(*dialog, QDialogButtonBox::Cancel);
        });
        poll.start();
        windows.SendMessageA(window.Handle(), WM_CAP_DLG_VIDEOSOURCE, 0, 0);
        EXPECT_TRUE(acted) << "the dialog never showed";
    }

    // The mean gray value of a snapshot of the window taken now.
    double SnapshotMean(CaptureWindow& window) {
        const std::string file = (dir / "place.bmp").string();
        // A frame made after whatever came before: vivid makes one every 33 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_TRUE(Eventually([&] { return windows.SendMessageA(window.Handle(), WM_CAP_GRAB_FRAME_NOSTOP, 0, 0) == 1; }))
            << "no frame from " << kCamera;
        EXPECT_EQ(windows.SendMessageA(window.Handle(), WM_CAP_FILE_SAVEDIBA, 0, reinterpret_cast<LPARAM>(file.c_str())), 1);
        TBitmap snapshot;
        snapshot.LoadFromFile(file);
        double sum = 0;
        for (int y = 0; y < snapshot.Height(); ++y) {
            const std::uint8_t* row = snapshot.ScanLine(y);
            for (int x = 0; x < snapshot.Width() * 3; ++x) sum += row[x];
        }
        return sum / (3.0 * snapshot.Width() * snapshot.Height());
    }

    bool Live(CaptureWindow& window) {
        return windows.SendMessageA(window.Handle(), WM_CAP_GRAB_FRAME_NOSTOP, 0, 0) == 1;
    }

    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "changecam-webcam-controls";
    QtTimerHost timers;
    WindowRegistry windows;
    GstSourceProvider sources{timers};
    CameraControlsHub hub{&OpenV4l2Controls, sources.Reaper()};
    QtVideoSourceDialog source_dialog{&hub};
    CaptureService capture{timers, windows, sources, source_dialog};
    QWidget panel;
    std::vector<CaptureWindow*> windows_made;
};

TEST_F(ControlsOnVivid, TheDialogListsTheDriversControlsWithTheirKindsRangesAndMenus) {
    CaptureWindow& window = Channel(0);
    InDialog(window, [&](QDialog& dialog) {
        auto* brightness = Control<QSlider>(dialog, V4L2_CID_BRIGHTNESS);
        EXPECT_EQ(brightness->minimum(), 0);
        EXPECT_EQ(brightness->maximum(), 255);
        EXPECT_EQ(brightness->value(), 128);
        auto* hue = Control<QSlider>(dialog, V4L2_CID_HUE);
        ASSERT_NE(hue, nullptr);
        EXPECT_EQ(hue->minimum(), -128);
        EXPECT_EQ(hue->maximum(), 128);
        for (const std::uint32_t id : {std::uint32_t{V4L2_CID_CONTRAST}, std::uint32_t{V4L2_CID_SATURATION}, std::uint32_t{V4L2_CID_GAIN}}) {
            EXPECT_NE(Control<QSlider>(dialog, id), nullptr) << std::hex << id;
        }
        auto* automatic_gain = Control<QCheckBox>(dialog, V4L2_CID_AUTOGAIN);
        ASSERT_NE(automatic_gain, nullptr);
        EXPECT_TRUE(automatic_gain->isChecked());
        auto* menu = Control<QComboBox>(dialog, kVividMenu);
        ASSERT_NE(menu, nullptr);
        // vivid's menu leaves out its item 2.
        ASSERT_EQ(menu->count(), 3);
        EXPECT_EQ(menu->itemText(1), QStringLiteral("Menu Item 3"));
        EXPECT_EQ(menu->currentText(), QStringLiteral("Menu Item 3"));
        auto* integer_menu = Control<QComboBox>(dialog, kVividIntegerMenu);
        ASSERT_NE(integer_menu, nullptr);
        EXPECT_EQ(integer_menu->currentText(), QStringLiteral("5"));
        auto* pattern = Control<QComboBox>(dialog, kVividTestPattern);
        ASSERT_NE(pattern, nullptr);
        EXPECT_EQ(pattern->itemText(0), QStringLiteral("75% Colorbar"));
        EXPECT_NE(Control<QPushButton>(dialog, kVividButton), nullptr);
        EXPECT_NE(Control<QPushButton>(dialog, kVividDisconnect), nullptr);
        auto* read_only = Control<QSlider>(dialog, kVividReadOnly);
        ASSERT_NE(read_only, nullptr);
        EXPECT_FALSE(read_only->isEnabled());
        // What cannot be one slider or list is left out.
        EXPECT_EQ(dialog.findChild<QWidget*>(QStringLiteral("Control%1").arg(kVividInteger64, 8, 16, QLatin1Char('0'))), nullptr);
        EXPECT_EQ(dialog.findChild<QWidget*>(QStringLiteral("Control%1").arg(kVividString, 8, 16, QLatin1Char('0'))), nullptr);

        // What the dialog shows, as the closing note of the change lists it.
        const CameraControlsHub::View* view = hub.Find(kCamera);
        ASSERT_NE(view, nullptr);
        static const char* kKinds[] = {"integer", "boolean", "menu", "integer menu", "button"};
        std::string group;
        for (const CameraControl& control : view->controls) {
            if (control.group != group) std::printf("%s:\n", (group = control.group).c_str());
            std::printf("  %s (%s", control.name.c_str(), kKinds[static_cast<int>(control.kind)]);
            if (control.kind == ControlKind::Integer) {
                std::printf(" %d..%d step %d default %d", control.minimum, control.maximum, control.step,
                            control.default_value);
            }
            for (const ControlMenuItem& item : control.menu) std::printf("%s%s", &item == &control.menu[0] ? ": " : ", ", item.name.c_str());
            const ControlState& state = view->states.at(control.id);
            std::printf(")%s%s\n", state.inactive ? " inactive" : "", state.read_only ? " read-only" : "");
        }
    });
}

TEST_F(ControlsOnVivid, BrightnessMovedInTheDialogShowsInTheNextSnapshotWhileTheStreamRuns) {
    CaptureWindow& window = Channel(0);
    const double before = SnapshotMean(window);
    InDialog(window, [&](QDialog& dialog) {
        Key(dialog, Control<QSlider>(dialog, V4L2_CID_BRIGHTNESS), Qt::Key_End);
        EXPECT_TRUE(Eventually([] { return OnDevice(V4L2_CID_BRIGHTNESS) == 255; }));
        // Applied at once: the running stream shows it while the dialog is open.
        const double brighter = SnapshotMean(window);
        EXPECT_GT(brighter, before + 20) << "before " << before;
        Press(dialog, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(OnDevice(V4L2_CID_BRIGHTNESS), 255);
    EXPECT_GT(SnapshotMean(window), before + 20);
}

TEST_F(ControlsOnVivid, AutomaticGainOffMakesGainActiveAndHoldSwitchesEveryAutomaticControl) {
    CaptureWindow& window = Channel(0);
    InDialog(window, [&](QDialog& dialog) {
        auto* gain = Control<QSlider>(dialog, V4L2_CID_GAIN);
        auto* automatic_gain = Control<QCheckBox>(dialog, V4L2_CID_AUTOGAIN);
        EXPECT_FALSE(gain->isEnabled());
        Click(dialog, automatic_gain);
        EXPECT_TRUE(Eventually([&] { return gain->isEnabled(); }));
        EXPECT_FALSE(InactiveOnDevice(V4L2_CID_GAIN));
        Click(dialog, automatic_gain);
        EXPECT_TRUE(Eventually([&] { return !gain->isEnabled(); }));

        // Held: automatic gain off, gain where it stood, and it stays there.
        auto* hold = dialog.findChild<QPushButton*>(QStringLiteral("HoldStill"));
        Click(dialog, hold);
        EXPECT_TRUE(hold->isChecked());
        EXPECT_TRUE(Eventually([] { return OnDevice(V4L2_CID_AUTOGAIN) == 0; }));
        EXPECT_TRUE(Eventually([&] { return gain->isEnabled() && !automatic_gain->isChecked(); }));
        const std::int32_t held_gain = OnDevice(V4L2_CID_GAIN);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(OnDevice(V4L2_CID_GAIN), held_gain);
        // A second press lets it go back to automatic.
        Click(dialog, hold);
        EXPECT_FALSE(hold->isChecked());
        EXPECT_TRUE(Eventually([] { return OnDevice(V4L2_CID_AUTOGAIN) == 1; }));
        EXPECT_TRUE(Eventually([&] { return !gain->isEnabled() && automatic_gain->isChecked(); }));
        Press(dialog, QDialogButtonBox::Ok);
    });
}

TEST_F(ControlsOnVivid, CancelPutsBackTheValuesTheDialogOpenedWith) {
    CaptureWindow& window = Channel(0);
    SetOnDevice(V4L2_CID_CONTRAST, 100);
    InDialog(window, [&](QDialog& dialog) {
        Key(dialog, Control<QSlider>(dialog, V4L2_CID_BRIGHTNESS), Qt::Key_Home);
        Key(dialog, Control<QSlider>(dialog, V4L2_CID_CONTRAST), Qt::Key_End);
        Key(dialog, Control<QComboBox>(dialog, kVividTestPattern), Qt::Key_Down);
        Click(dialog, dialog.findChild<QPushButton*>(QStringLiteral("HoldStill")));
        EXPECT_TRUE(Eventually([] {
            return OnDevice(V4L2_CID_BRIGHTNESS) == 0 && OnDevice(V4L2_CID_CONTRAST) == 255 &&
                   OnDevice(kVividTestPattern) == 1 && OnDevice(V4L2_CID_AUTOGAIN) == 0;
        }));
        Press(dialog, QDialogButtonBox::Cancel);
    });
    EXPECT_TRUE(Eventually([] {
        return OnDevice(V4L2_CID_BRIGHTNESS) == 128 && OnDevice(V4L2_CID_CONTRAST) == 100 &&
               OnDevice(kVividTestPattern) == 0 && OnDevice(V4L2_CID_AUTOGAIN) == 1;
    }));
}

TEST_F(ControlsOnVivid, ChosenValuesComeBackWithTheCameraAfterAnUnplug) {
    CaptureWindow& window = Channel(0);
    InDialog(window, [&](QDialog& dialog) {
        Key(dialog, Control<QSlider>(dialog, V4L2_CID_BRIGHTNESS), Qt::Key_End);
        Click(dialog, Control<QCheckBox>(dialog, V4L2_CID_AUTOGAIN));
        EXPECT_TRUE(Eventually([] { return OnDevice(V4L2_CID_BRIGHTNESS) == 255 && OnDevice(V4L2_CID_AUTOGAIN) == 0; }));
        Press(dialog, QDialogButtonBox::Ok);
    });
    ASSERT_TRUE(Eventually([&] { return Live(window); }));

    // vivid's disconnect: the device is gone for every open handle, and comes back once the
    // last of them has been closed: the program's controls must let go of it too.
    SetOnDevice(kVividDisconnect, 0);
    EXPECT_TRUE(Eventually([&] { return !hub.Find(kCamera)->problem.empty(); }));
    EXPECT_TRUE(Eventually([&] { return hub.Find(kCamera)->problem.empty() && Live(window); }, 60))
        << "the camera did not come back: " << hub.Find(kCamera)->problem;
    EXPECT_EQ(OnDevice(V4L2_CID_BRIGHTNESS), 255);

    // Unplugged from its bus and plugged back, it comes with its defaults; the chosen values
    // are set again.
    // Its node numbers come back only once nothing holds the old ones: the program lets go of
    // a camera that has gone.
    std::ofstream("/sys/bus/platform/drivers/vivid/unbind") << "vivid.0" << std::flush;
    EXPECT_TRUE(Eventually([] { return webcam::OpenVideoNodes(getpid()).empty(); }, 30))
        << "still open: " << webcam::OpenVideoNodes(getpid()).size() << " nodes";
    std::ofstream("/sys/bus/platform/drivers/vivid/bind") << "vivid.0" << std::flush;
    EXPECT_TRUE(Eventually([] {
        try {
            return OnDevice(V4L2_CID_BRIGHTNESS) == 255 && OnDevice(V4L2_CID_AUTOGAIN) == 0;
        } catch (const ControlError&) {
            return false;
        }
    }, 60));
    EXPECT_TRUE(Eventually([&] { return Live(window); }, 60));
}

TEST_F(ControlsOnVivid, BothChannelsOnOneCameraShareItsValuesAndANewSetupSetsThemAgain) {
    CaptureWindow& one = Channel(0);
    CaptureWindow& two = Channel(2);
    InDialog(one, [&](QDialog& dialog) {
        Key(dialog, Control<QSlider>(dialog, V4L2_CID_BRIGHTNESS), Qt::Key_PageDown);
        Press(dialog, QDialogButtonBox::Ok);
    });
    EXPECT_TRUE(Eventually([] { return OnDevice(V4L2_CID_BRIGHTNESS) == 128 - 25; }));
    InDialog(two, [&](QDialog& dialog) {
        EXPECT_TRUE(Eventually([&] { return Control<QSlider>(dialog, V4L2_CID_BRIGHTNESS)->value() == 128 - 25; }));
        Press(dialog, QDialogButtonBox::Ok);
    });
    EXPECT_NEAR(SnapshotMean(one), SnapshotMean(two), 2.0);

    // Another program moves it; the channel set up again puts the chosen value back.
    SetOnDevice(V4L2_CID_BRIGHTNESS, 200);
    windows.SendMessageA(one.Handle(), WM_CAP_DRIVER_DISCONNECT, 0, 0);
    windows.SendMessageA(two.Handle(), WM_CAP_DRIVER_DISCONNECT, 0, 0);
    Channel(0);
    EXPECT_TRUE(Eventually([] { return OnDevice(V4L2_CID_BRIGHTNESS) == 128 - 25; }));
}

}  // namespace
}  // namespace platform
