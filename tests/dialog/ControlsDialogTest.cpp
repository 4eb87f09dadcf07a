// A camera's own controls in the real source dialog, on an in-memory camera: shown as the
// device describes them, applied at once, greyed as the driver says, Defaults, Cancel, the
// hold button, and no controls for sources that have none.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <thread>

#include <linux/v4l2-controls.h>

#include "platform/capture/QtVideoSourceDialog.h"
#include "platform/controls/CameraControlsHub.h"
#include "platform/language/Language.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeControls.h"
#include "tests/support/SourceDialogHands.h"

namespace platform {
namespace {

// The same path is used in the offered choice and in the hub calls, so both mean one camera.
constexpr const char* kCamera = "/dev/v4l/by-id/usb-fake-video-index0";

using testing_support::Eventually;

// Drive takes a null result to mean that the dialog is not up yet and tries again at the next
// tick.
QDialog* OpenDialog() { return testing_support::OpenSourceDialog(); }

// The widget type is part of the question: the tests use a null result to tell that a control is
// not shown as that type.
template <typename W>
W* Control(QDialog& dialog, std::uint32_t id) {
    return testing_support::ControlWidget<W>(dialog, id);
}

void Click(QDialog& dialog, QWidget* widget) { testing_support::ClickControl(dialog, widget); }

SourceChoice FakeCameraChoice() {
    SourceChoice choice;
    choice.kind = SourceChoice::Kind::Camera;
    choice.location = kCamera;
    choice.label = "Fake camera";
    return choice;
}

// Runs the real dialog against an in-memory camera. The dialog talks to the hub, the hub opens the
// camera through the fake's opener, and the tests compare the widgets with the values the camera
// holds.
class ControlsDialog : public ::testing::Test {
protected:
    // Opens the real dialog on `current`, runs `act` once it shows and its controls are read;
    // a dialog that act leaves open is cancelled with its Cancel button.
    std::optional<SourceChoice> Drive(const SourceChoice& current, const std::function<void(QDialog&)>& act) {
        bool acted = false;
        // Ask does not return until the dialog closes, so the test's actions have to run from a
        // timer that fires inside the dialog's own event loop.
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QDialog* dialog = OpenDialog();
            if (!dialog) return;
            // Stopped before act runs, because act may process events while it waits, and another
            // tick would then start act a second time.
            poll.stop();
            acted = true;
            act(*dialog);
            // A failed ASSERT inside act returns only from act, so this also closes the dialog
            // after a failure; otherwise Ask would never return. If act pressed OK, the dialog is
            // already hidden and Cancel is not clicked.
            if (dialog->isVisible()) {
                auto* buttons = dialog->findChild<QDialogButtonBox*>();
                QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
            }
        });
        poll.start();
        QtVideoSourceDialog dialog(&hub);
        std::optional<SourceChoice> chosen = dialog.Ask("Camera 1", current, CameraOffer{{FakeCameraChoice()}, false}, nullptr);
        // Guards against a test that passes only because none of its checks ran.
        EXPECT_TRUE(acted) << "the dialog never showed";
        return chosen;
    }
    // The controls arrive some time after the dialog shows, so tests wait here before touching
    // any. The brightness slider serves as the sign that they have been read.
    static bool Read(QDialog& dialog) { return Eventually([&] { return Control<QSlider>(dialog, V4L2_CID_BRIGHTNESS); }); }

    // The order of these members matters: the hub is built from the camera's opener and the
    // reaper, so it comes last and is destroyed first.
    testing_support::FakeCamera camera;
    ThreadReaper reaper;
    CameraControlsHub hub{camera.Opener(), reaper, std::chrono::milliseconds(20)};
};

TEST_F(ControlsDialog, ShowsEachControlAsTheDeviceDescribesItAndGreysWhatTheDriverDoes) {
    Drive(FakeCameraChoice(), [&](QDialog& dialog) {
        ASSERT_TRUE(Read(dialog));
        auto* brightness = Control<QSlider>(dialog, V4L2_CID_BRIGHTNESS);
        EXPECT_EQ(brightness->minimum(), 0);
        EXPECT_EQ(brightness->maximum(), 255);
        EXPECT_EQ(brightness->value(), 128);
        // The temperature must not be a spin box under the plain control name: finding one gives
        // null and fails the assertion below. The number box has a name of its own, with the id as
        // eight hex digits; this id is 0x0098091a, so the name is Control0098091aNumber.
        auto* temperature = Control<QSpinBox>(dialog, V4L2_CID_WHITE_BALANCE_TEMPERATURE)
                                ? nullptr
                                : dialog.findChild<QSpinBox*>(QStringLiteral("Control%1Number")
                                                                  .arg(V4L2_CID_WHITE_BALANCE_TEMPERATURE, 8, 16,
                                                                       QLatin1Char('0')));
        ASSERT_NE(temperature, nullptr);
        EXPECT_EQ(temperature->minimum(), 2800);
        EXPECT_EQ(temperature->maximum(), 6500);
        EXPECT_EQ(temperature->singleStep(), 10);
        EXPECT_NE(Control<QCheckBox>(dialog, V4L2_CID_AUTOGAIN), nullptr);
        auto* power_line = Control<QComboBox>(dialog, V4L2_CID_POWER_LINE_FREQUENCY);
        ASSERT_NE(power_line, nullptr);
        ASSERT_EQ(power_line->count(), 3);
        EXPECT_EQ(power_line->itemText(1), QStringLiteral("50 Hz"));
        EXPECT_EQ(power_line->currentText(), QStringLiteral("50 Hz"));
        auto* zoom = Control<QComboBox>(dialog, V4L2_CID_ZOOM_CONTINUOUS);
        ASSERT_NE(zoom, nullptr);
        // The entries of this menu are numbers, which the combo box shows as text.
        EXPECT_EQ(zoom->itemText(2), QStringLiteral("4"));
        auto* exposure = Control<QComboBox>(dialog, V4L2_CID_EXPOSURE_AUTO);
        ASSERT_NE(exposure, nullptr);
        EXPECT_EQ(exposure->currentText(), QStringLiteral("Aperture Priority Mode"));
        EXPECT_NE(Control<QPushButton>(dialog, V4L2_CID_PAN_RESET), nullptr);
        // Every row fits across: only the height scrolls.
        auto* scroll = dialog.findChild<QScrollArea*>();
        // The lower bound of 100 keeps the check from passing while the panel is still empty and
        // its size hint tiny. The upper bound means that no sideways scrolling is needed.
        EXPECT_TRUE(Eventually(
            [&] { return scroll->widget()->sizeHint().width() > 100 && scroll->widget()->sizeHint().width() <= scroll->viewport()->width(); }));
        // Grouped by the device's classes.
        QStringList headings;
        // The headings are labels whose text includes the bold tags, so the tags are part of the
        // comparison.
        for (QLabel* label : dialog.findChildren<QLabel*>()) headings << label->text();
        EXPECT_TRUE(headings.contains(QStringLiteral("<b>User Controls</b>")));
        EXPECT_TRUE(headings.contains(QStringLiteral("<b>Camera Controls</b>")));

        // Gain is the automatic gain's while that is on; switched off, gain is the user's.
        auto* gain = Control<QSlider>(dialog, V4L2_CID_GAIN);
        // The fake starts with automatic gain on, so gain is greyed from the outset.
        EXPECT_FALSE(gain->isEnabled());
        Click(dialog, Control<QCheckBox>(dialog, V4L2_CID_AUTOGAIN));
        EXPECT_TRUE(Eventually([&] { return gain->isEnabled(); }));
        // Read without waiting: the write has to reach the camera before the dialog enables gain.
        EXPECT_EQ(camera.Value(V4L2_CID_AUTOGAIN), 0);
        // The driver moves a value: the dialog follows.
        camera.Drift(V4L2_CID_BRIGHTNESS, 77);
        EXPECT_TRUE(Eventually([&] { return brightness->value() == 77; }));
    });
}

TEST_F(ControlsDialog, ChangesGoToTheCameraAtOnceAndCancelPutsBackWhatTheDialogOpenedWith) {
    Drive(FakeCameraChoice(), [&](QDialog& dialog) {
        ASSERT_TRUE(Read(dialog));
        auto* brightness = Control<QSlider>(dialog, V4L2_CID_BRIGHTNESS);
        brightness->setFocus();
        QTest::keyClick(brightness, Qt::Key_PageUp);
        // Page Up moves the slider by one page step, expected to be 25 here, so the camera must
        // receive 128 + 25 = 153 with no OK pressed.
        EXPECT_TRUE(Eventually([&] { return camera.Value(V4L2_CID_BRIGHTNESS) == 128 + 25; }));
        auto* power_line = Control<QComboBox>(dialog, V4L2_CID_POWER_LINE_FREQUENCY);
        power_line->setFocus();
        QTest::keyClick(power_line, Qt::Key_Down);
        // The menu stood at entry 1, and one step down sends the index 2 to the camera.
        EXPECT_TRUE(Eventually([&] { return camera.Value(V4L2_CID_POWER_LINE_FREQUENCY) == 2; }));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("HoldStill")), Qt::LeftButton);
        EXPECT_TRUE(Eventually([&] { return camera.Value(V4L2_CID_AUTOGAIN) == 0; }));
    });
    // The body leaves the dialog open, so Drive has pressed Cancel by now. The old values may
    // still be on their way to the camera, hence the wait. Automatic gain and the exposure mode
    // are included because the hold button changes them too; 3 is aperture priority, the mode
    // shown at opening.
    EXPECT_TRUE(Eventually([&] {
        return camera.Value(V4L2_CID_BRIGHTNESS) == 128 && camera.Value(V4L2_CID_POWER_LINE_FREQUENCY) == 1 &&
               camera.Value(V4L2_CID_AUTOGAIN) == 1 && camera.Value(V4L2_CID_EXPOSURE_AUTO) == 3;
    }));
}

TEST_F(ControlsDialog, OkKeepsTheChangesAndDefaultsPutsTheDevicesDefaultsBack) {
    // Paired with LetGo at the end, so the camera has a user in the hub besides the dialog, also
    // after the dialog has closed.
    hub.Use(kCamera);  // a channel shows the camera
    const auto chosen = Drive(FakeCameraChoice(), [&](QDialog& dialog) {
        ASSERT_TRUE(Read(dialog));
        auto* brightness = Control<QSlider>(dialog, V4L2_CID_BRIGHTNESS);
        brightness->setFocus();
        // End takes the slider to its maximum of 255, away from the default of 128, so that
        // Defaults has something to put back.
        QTest::keyClick(brightness, Qt::Key_End);
        ASSERT_TRUE(Eventually([&] { return camera.Value(V4L2_CID_BRIGHTNESS) == 255; }));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Defaults")), Qt::LeftButton);
        EXPECT_TRUE(Eventually([&] { return camera.Value(V4L2_CID_BRIGHTNESS) == 128; }));
        // The slider has to follow the camera back to 128 as well, so that Home below is a real
        // change of value.
        EXPECT_TRUE(Eventually([&] { return brightness->value() == 128; }));
        QTest::keyClick(brightness, Qt::Key_Home);
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        // OK follows the last key press at once, with no wait for the camera. The value 0 checked
        // after the dialog has closed shows that this change was neither lost nor put back.
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    ASSERT_TRUE(chosen.has_value());
    EXPECT_TRUE(Eventually([&] { return camera.Value(V4L2_CID_BRIGHTNESS) == 0; }));
    hub.LetGo(kCamera);
}

TEST_F(ControlsDialog, HoldButtonHoldsAndLetsGoAndShowsWhichItIs) {
    Drive(FakeCameraChoice(), [&](QDialog& dialog) {
        ASSERT_TRUE(Read(dialog));
        auto* hold = dialog.findChild<QPushButton*>(QStringLiteral("HoldStill"));
        auto* exposure = Control<QComboBox>(dialog, V4L2_CID_EXPOSURE_AUTO);
        QTest::mouseClick(hold, Qt::LeftButton);
        // The button's own state changes with the click, while the exposure mode goes by way of
        // the camera and has to be waited for.
        EXPECT_TRUE(hold->isChecked());
        EXPECT_TRUE(Eventually([&] { return exposure->currentText() == QStringLiteral("Manual Mode"); }));
        // Not waited for, so focus and gain must be up to date no later than the exposure mode.
        // Gain is enabled because holding switches the automatic gain off.
        EXPECT_FALSE(Control<QCheckBox>(dialog, V4L2_CID_FOCUS_AUTO)->isChecked());
        EXPECT_TRUE(Control<QSlider>(dialog, V4L2_CID_GAIN)->isEnabled());
        QTest::mouseClick(hold, Qt::LeftButton);
        EXPECT_FALSE(hold->isChecked());
        // Letting go restores the mode from before the hold, not just any automatic one.
        EXPECT_TRUE(Eventually([&] { return exposure->currentText() == QStringLiteral("Aperture Priority Mode"); }));
        EXPECT_TRUE(Eventually([&] { return Control<QCheckBox>(dialog, V4L2_CID_FOCUS_AUTO)->isChecked(); }));
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
}

TEST_F(ControlsDialog, NoControlsForNetworkCamerasFilesOrTheTestScene) {
    // Opens on a default choice rather than the camera, so the panel has to exist but start
    // hidden.
    Drive(SourceChoice{}, [&](QDialog& dialog) {
        auto* controls = dialog.findChild<QGroupBox*>(QStringLiteral("CameraControls"));
        ASSERT_NE(controls, nullptr);
        EXPECT_FALSE(controls->isVisible());
        auto* source = dialog.findChild<QComboBox*>(QStringLiteral("Source"));
        source->setCurrentIndex(0);  // the camera
        // The panel shows as soon as the camera is picked; its contents follow once the device has
        // been read, which the next check waits for.
        EXPECT_TRUE(controls->isVisible());
        EXPECT_TRUE(Read(dialog));
        for (int entry = 1; entry < source->count(); ++entry) {
            source->setCurrentIndex(entry);
            EXPECT_FALSE(controls->isVisible()) << source->currentText().toStdString();
        }
    });
    // The single open belongs to the moment the camera entry was picked. Neither opening the
    // dialog on another source nor stepping through the other entries may open the device.
    EXPECT_EQ(camera.Opens(), 1);
}

// The panel's own words in the user's language, a problem's too; the device's names for its
// controls and classes, and the system's words for a failed call, stay as they are.
TEST_F(ControlsDialog, ThePanelSpeaksTraditionalChineseOrEnglishAsTheLocaleAsks) {
    // The expected texts are in the same order as the list gathered from the dialog further down,
    // because the two are compared as joined strings.
    struct LocaleRow {
        QLocale locale;
        QStringList shown;  // title, the two buttons, a figure's range, the problem once unplugged
    };
    const LocaleRow rows[] = {
        {QLocale(QStringLiteral("zh_TW")),
         {QStringLiteral("攝影機控制項"), QStringLiteral("預設值"), QStringLiteral("鎖定畫面設定"),
          QStringLiteral("2800 至 6500，間隔 10，預設 4600"), QStringLiteral("/dev/fake: 攝影機已移除: No such device")}},
        {QLocale::c(),
         {QStringLiteral("Camera controls"), QStringLiteral("Defaults"), QStringLiteral("Hold the picture still"),
          QStringLiteral("2800 to 6500, step 10, default 4600"), QStringLiteral("/dev/fake: the camera has gone: No such device")}},
    };
    for (const LocaleRow& row : rows) {
        SCOPED_TRACE(row.locale.name().toStdString());
        // Created before the dialog so that its texts are built in this language, and destroyed at
        // the end of the pass so that the next locale starts without it.
        Translation translation(*QCoreApplication::instance(), row.locale);
        ASSERT_TRUE(translation.Loaded());
        // The previous pass ended with the camera unplugged, and the fixture's camera is shared by
        // both passes.
        camera.Plug();
        Drive(FakeCameraChoice(), [&](QDialog& dialog) {
            ASSERT_TRUE(Read(dialog));
            auto* temperature = dialog.findChild<QSpinBox*>(
                QStringLiteral("Control%1Number").arg(V4L2_CID_WHITE_BALANCE_TEMPERATURE, 8, 16, QLatin1Char('0')));
            ASSERT_NE(temperature, nullptr);
            auto* status = dialog.findChild<QLabel*>(QStringLiteral("ControlsStatus"));
            camera.Unplug();
            // The status line is empty while all is well, so any text in it means that the loss
            // has been noticed.
            EXPECT_TRUE(Eventually([&] { return !status->text().isEmpty(); }));
            const QStringList shown{dialog.findChild<QGroupBox*>(QStringLiteral("CameraControls"))->title(),
                                    dialog.findChild<QPushButton*>(QStringLiteral("Defaults"))->text(),
                                    dialog.findChild<QPushButton*>(QStringLiteral("HoldStill"))->text(),
                                    temperature->toolTip(), status->text()};
            // Joined into one string, so a single failure message shows all five texts side by
            // side.
            EXPECT_EQ(shown.join(u'|').toStdString(), row.shown.join(u'|').toStdString());
            QStringList headings;
            for (QLabel* label : dialog.findChildren<QLabel*>()) headings << label->text();
            // The heading is expected in English under both locales, since it is the device's own
            // name for the class.
            EXPECT_TRUE(headings.contains(QStringLiteral("<b>User Controls</b>")));
        });
    }
}

}  // namespace
}  // namespace platform
