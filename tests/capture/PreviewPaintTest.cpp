// What the preview puts on the screen: the frame's own colours, painted only where the panel
// lets the window show.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QWidget>
#include <string>
#include <system_error>
#include <vector>

#include "platform/capture/CaptureService.h"
#include "tests/support/KeepSourceDialog.h"
#include "platform/core/VirtualTimerHost.h"
#include "platform/language/Language.h"
#include "platform/video/LossReasons.h"
#include "tests/support/MemorySources.h"

namespace {

using namespace platform;

// Records the rectangles that each paint of the watched widget was asked for.
class PaintLog final : public QObject {
public:
    std::vector<QRect> rects;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) rects.push_back(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
};

class PreviewPaint : public ::testing::Test {
protected:
    PreviewPaint() {
        // The panel of the main window: it shows the top-left 265 x 201 of the 320 x 240 window.
        panel.resize(265, 201);
        window = new CaptureWindow(capture, "My Capture Window", 0, &panel);
        window->setGeometry(0, 0, 320, 240);
        window->installEventFilter(&log);
        panel.show();
        Send(WM_CAP_DRIVER_CONNECT, 0);
        Send(WM_CAP_SET_PREVIEWRATE, 30);
        Send(WM_CAP_SET_PREVIEW, 1);
    }

    void Send(unsigned message, WPARAM wparam) { windows.SendMessageA(window->Handle(), message, wparam, 0); }

    // Lets the preview timer run for ms and the window paint what it was asked to.
    void Run(std::int64_t ms) {
        timers.Advance(ms);
        QApplication::processEvents();
    }

    VirtualTimerHost timers;
    WindowRegistry windows;
    testing_support::MemorySourceProvider sources{timers};
    KeepSourceDialog dialog;
    CaptureService capture{timers, windows, sources, dialog};
    QWidget panel;
    CaptureWindow* window = nullptr;  // owned by panel
    PaintLog log;
};

TEST_F(PreviewPaint, ShowsTheFramesColoursWithinThePanelOnly) {
    int frame_count = 0;
    sources.picture = [&](int scene, std::int64_t) {
        ++frame_count;
        return testing_support::StillPicture(scene);
    };
    Run(30);
    ASSERT_GT(frame_count, 0);
    ASSERT_FALSE(log.rects.empty()) << "the new frame was not painted";
    for (const QRect& r : log.rects) {
        EXPECT_TRUE(QRect(0, 0, 265, 201).contains(r)) << "painted " << r.width() << " x " << r.height() << " at "
                                                        << r.x() << "," << r.y();
    }
    const QImage shown = panel.grab().toImage();
    const platform::Frame expected = testing_support::StillPicture(0);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{130, 100}, std::pair{264, 200}}) {
        const std::uint8_t* p = expected.At(x, y);
        EXPECT_EQ(shown.pixel(x, y), qRgb(p[2], p[1], p[0])) << x << "," << y;
    }
}

// A frame smaller than the window is shown on black, and a lost source's mark over it; once the
// preview is switched off the mark is gone from what the window shows next.
TEST_F(PreviewPaint, TheMarkGoesWithThePreviewThatShowedIt) {
    sources.picture = [](int scene, std::int64_t) { return testing_support::StillPicture(scene, 160, 120); };
    Run(30);
    sources.live = false;
    Run(30);
    const auto red_pixels = [&] {
        const QImage shown = panel.grab().toImage();
        int red = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 265; ++x) {
                const QRgb p = shown.pixel(x, y);
                if (qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80) ++red;
            }
        }
        return red;
    };
    ASSERT_GT(red_pixels(), 20) << "no mark while the source is lost";
    EXPECT_EQ(panel.grab().toImage().pixel(200, 150), qRgb(0, 0, 0)) << "no black beside the small frame";
    Send(WM_CAP_SET_PREVIEW, 0);
    window->repaint();
    EXPECT_EQ(red_pixels(), 0) << "the mark outlived the preview";
}

// A source that has not delivered a frame shows none: not the last picture of the source the
// window had before, under the new one's "no signal" mark.
TEST_F(PreviewPaint, ANewSourceWithoutAFrameShowsNothingOfTheOldOne) {
    Run(30);
    const platform::Frame old_picture = testing_support::StillPicture(0);
    const std::uint8_t* p = old_picture.At(200, 150);
    ASSERT_EQ(panel.grab().toImage().pixel(200, 150), qRgb(p[2], p[1], p[0])) << "the first source's picture";
    capture.Remember(0, SourceChoice{SourceChoice::Kind::Url, "rtsp://127.0.0.1:9/none", "none", 320, 240});
    sources.live = false;  // the new source never delivers
    Send(WM_CAP_DRIVER_DISCONNECT, 0);
    Send(WM_CAP_DRIVER_CONNECT, 0);
    Run(30);
    ASSERT_EQ(window->Choice().location, "rtsp://127.0.0.1:9/none");
    const QImage shown = panel.grab().toImage();
    EXPECT_EQ(shown.pixel(200, 150), qRgb(0, 0, 0)) << "the old source's picture is still shown";
    int red = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 265; ++x) red += qRed(shown.pixel(x, y)) > 200 && qGreen(shown.pixel(x, y)) < 80 ? 1 : 0;
    }
    EXPECT_GT(red, 20) << "the new source's mark";
}

// A snapshot that cannot be written is said on a status line at the foot of what the panel
// shows, over the live picture, until a snapshot is written again; at once, not only when
// the next frame comes (here none comes: the source makes one only when pushed).
TEST_F(PreviewPaint, AnUnwrittenSnapshotIsSaidOnTheStatusLine) {
    Send(WM_CAP_DRIVER_DISCONNECT, 0);
    Run(kSourceLingerMs + 100);  // the source it had is let go
    sources.pushes = true;
    Send(WM_CAP_DRIVER_CONNECT, 0);
    sources.Push();
    std::error_code refusal = std::make_error_code(std::errc::no_space_on_device);
    capture.UseSnapshotWriter([&](const std::string&, const std::vector<std::uint8_t>&) { return refusal; });
    const auto snapshot = [&] {
        Send(WM_CAP_GRAB_FRAME_NOSTOP, 0);
        windows.SendMessageA(window->Handle(), WM_CAP_FILE_SAVEDIBA, 0, reinterpret_cast<LPARAM>("place1.bmp"));
        Run(30);
    };
    // Pixels of the panel's bottom rows that are not the frame's.
    const platform::Frame frame = testing_support::StillPicture(0);
    const auto covered_at_the_foot = [&] {
        const QImage shown = panel.grab().toImage();
        int covered = 0;
        for (int y = 201 - 20; y < 201; ++y) {
            for (int x = 0; x < 265; ++x) {
                const std::uint8_t* p = frame.At(x, y);
                covered += shown.pixel(x, y) != qRgb(p[2], p[1], p[0]);
            }
        }
        return covered;
    };
    Run(30);
    ASSERT_EQ(covered_at_the_foot(), 0);
    snapshot();
    EXPECT_EQ(window->SaveProblem(), "Snapshot not saved: place1.bmp: No space left on device");
    EXPECT_GT(covered_at_the_foot(), 265 * 10) << "nothing on the panel says so";
    refusal.clear();
    snapshot();
    EXPECT_EQ(window->SaveProblem(), "");
    EXPECT_EQ(covered_at_the_foot(), 0) << "the status line outlived the failure";
}

// The mark, the reason under it and the status line speak the user's language; the source's
// name and the system's words for a failed write stay as they are.
TEST_F(PreviewPaint, TheMarkTheReasonAndTheStatusLineAreInTheUsersLanguage) {
    struct LocaleRow {
        QLocale locale;
        QStringList mark;
        QString status;
        QString quiet;  // the reason of a source that went quiet, with its seconds
    };
    const LocaleRow rows[] = {
        {QLocale(QStringLiteral("zh_TW")), {QStringLiteral("無訊號  0 秒"), QStringLiteral("Door camera: 攝影機已被拔除")},
         QStringLiteral("快照未儲存: place1.bmp: No space left on device"), QStringLiteral("Door camera: 已經 3 秒沒有新的畫面")},
        {QLocale::c(), {QStringLiteral("no signal  0 s"), QStringLiteral("Door camera: The camera was unplugged")},
         QStringLiteral("Snapshot not saved: place1.bmp: No space left on device"),
         QStringLiteral("Door camera: No new frame for 3 seconds")},
    };
    std::error_code refusal;
    capture.UseSnapshotWriter([&](const std::string&, const std::vector<std::uint8_t>&) { return refusal; });
    const auto snapshot = [&] {
        Send(WM_CAP_GRAB_FRAME_NOSTOP, 0);
        windows.SendMessageA(window->Handle(), WM_CAP_FILE_SAVEDIBA, 0, reinterpret_cast<LPARAM>("place1.bmp"));
    };
    for (const LocaleRow& row : rows) {
        SCOPED_TRACE(row.locale.name().toStdString());
        sources.problem = std::string("Door camera: ") + kCameraUnplugged;
        Translation translation(*QCoreApplication::instance(), row.locale);
        ASSERT_TRUE(translation.Loaded());
        sources.live = true;
        refusal.clear();
        Run(30);
        snapshot();
        Run(30);
        EXPECT_TRUE(window->MarkText().isEmpty());
        EXPECT_TRUE(window->StatusLine().isEmpty());
        refusal = std::make_error_code(std::errc::no_space_on_device);
        snapshot();
        sources.live = false;
        Run(30);
        EXPECT_EQ(window->MarkText().join(u'|').toStdString(), row.mark.join(u'|').toStdString());
        EXPECT_EQ(window->StatusLine().toStdString(), row.status.toStdString());
        EXPECT_EQ(window->toolTip().toStdString(), row.status.toStdString());
        sources.problem = "Door camera: " + FillIn(kNoNewFrameFor, {"3"});
        Run(30);
        ASSERT_EQ(window->MarkText().size(), 2);
        EXPECT_EQ(window->MarkText()[1].toStdString(), row.quiet.toStdString());
    }
}

}  // namespace
