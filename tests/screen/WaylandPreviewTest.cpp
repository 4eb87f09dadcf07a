// The preview on a real Wayland compositor (a headless weston of the test's own), the program on
// Qt's wayland platform: each new frame goes onto the screen from the source's thread, past Qt's
// painting, and only where the panel lets it show; a lost source shows the mark; frames in memory
// files are shown where they lie, and the compositor lets go of them once the window took over.
// The screen is read back as the compositor shows it (weston-screenshooter).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "platform/capture/CaptureService.h"
#include "platform/core/VirtualTimerHost.h"
#include "tests/support/Eventually.h"
#include "tests/support/KeepSourceDialog.h"
#include "tests/support/MemorySources.h"
#include "tests/support/PreviewFrames.h"
#include "tests/support/WestonDisplay.h"

namespace {

using namespace platform;
using testing_support::ColourOf;
using testing_support::InAFile;
using testing_support::NumberedFrame;
using testing_support::PaintCount;

const testing_support::WestonDisplay* compositor = nullptr;  // main's

int CompositorMappedFiles(const std::string& name) { return testing_support::MappedMemoryFiles(compositor->Pid(), name); }

// Longer than the usual patience: each look is a screenshot, which takes a while.
bool WaitUntil(const std::function<bool()>& done) { return testing_support::Eventually(done, std::chrono::seconds(10)); }

// A colour nothing else on the screen has: where the form shows, and so where it lies.
const QRgb kFormColour = qRgb(0x90, 0x20, 0x70);

// The main window's layout in small: a form, and in it a panel that shows the top-left 265 x 201
// of the 320 x 240 capture window.
class WaylandPreview : public ::testing::Test {
protected:
    WaylandPreview() {
        form.resize(400, 300);
        QPalette palette = form.palette();
        palette.setColor(QPalette::Window, QColor(kFormColour));
        form.setPalette(palette);
        form.setAutoFillBackground(true);
        panel = new QWidget(&form);
        panel->setGeometry(10, 10, 265, 201);
        window = new CaptureWindow(capture, "My Capture Window", 0, panel);
        window->setGeometry(0, 0, 320, 240);
        window->installEventFilter(&count);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        sources.pushes = true;
        Send(WM_CAP_DRIVER_CONNECT, 0);
        Send(WM_CAP_SET_PREVIEWRATE, 30);
        Send(WM_CAP_SET_PREVIEW, 1);
    }

    void Send(unsigned message, WPARAM wparam) { windows.SendMessageA(window->Handle(), message, wparam, 0); }
    void Push() { std::thread([&] { sources.Push(); }).join(); }

    // The screen now, and where the form's top-left pixel lies on it (a Wayland client is not
    // told where its windows are).
    bool Look() {
        shot = compositor->Screenshot();
        if (shot.isNull()) return false;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                if (shot.pixel(x, y) == kFormColour) {
                    form_at = QPoint(x, y);
                    return true;
                }
            }
        }
        return false;
    }
    // The capture window's pixel x, y on the last look.
    QRgb Seen(int x, int y) const { return shot.pixel(form_at + QPoint(10 + x, 10 + y)); }
    // Whether the last look shows the frame at the panel's corners and middle.
    bool Shows(const Frame& frame) {
        if (!Look()) return false;
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{130, 100}, std::pair{264, 200}}) {
            if (Seen(x, y) != ColourOf(frame, x, y)) return false;
        }
        return true;
    }
    // Strong red pixels in the top 40 rows of what the panel shows: the mark's text.
    int RedPixelsAtTop() {
        if (!Look()) return -1;
        int red = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 265; ++x) {
                const QRgb p = Seen(x, y);
                if (qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80) ++red;
            }
        }
        return red;
    }

    VirtualTimerHost timers;
    WindowRegistry windows;
    testing_support::MemorySourceProvider sources{timers};
    KeepSourceDialog dialog;
    CaptureService capture{timers, windows, sources, dialog};
    QWidget form;
    QWidget* panel = nullptr;         // owned by form
    CaptureWindow* window = nullptr;  // owned by panel
    PaintCount count;
    QImage shot;
    QPoint form_at;
};

TEST_F(WaylandPreview, FramesGoOntoTheScreenAsTheyComeWithinThePanelOnly) {
    int n = 0;
    sources.picture = [&](int, std::int64_t) { return NumberedFrame(n); };
    Push();
    timers.Advance(30);  // the window finds the first frame, and that the source tells of frames
    ASSERT_TRUE(WaitUntil([&] { return Shows(NumberedFrame(0)); })) << "the first frame never showed";
    ASSERT_TRUE(window->Streaming());
    const int paints_before = count.paints;
    for (n = 1; n <= 3; ++n) {
        timers.Advance(40);
        Push();
        EXPECT_TRUE(WaitUntil([&] { return Shows(NumberedFrame(n)); })) << "frame " << n << " not on the screen";
    }
    EXPECT_EQ(count.paints, paints_before) << "frames went through Qt's paint passes";
    // The capture window's part beyond the panel stays hidden: the form shows there.
    ASSERT_TRUE(Look());
    EXPECT_EQ(Seen(300, 100), kFormColour) << "the frame shows outside the panel";
    EXPECT_EQ(Seen(100, 220), kFormColour) << "the frame shows outside the panel";

    // Lost: the mark goes over the last frame, put by the window through the same surface.
    sources.live = false;
    timers.Advance(kStreamedWatchMs);
    EXPECT_TRUE(WaitUntil([&] { return RedPixelsAtTop() > 20; })) << "no mark; red pixels: " << RedPixelsAtTop();
    EXPECT_FALSE(window->Streaming());
    // Back: the mark goes, and frames come straight from the source again.
    sources.live = true;
    n = 4;
    Push();
    timers.Advance(kStreamedWatchMs);
    EXPECT_TRUE(WaitUntil([&] { return Shows(NumberedFrame(4)) && RedPixelsAtTop() == 0; }));
    EXPECT_TRUE(window->Streaming());
}

TEST_F(WaylandPreview, FramesInMemoryFilesAreShownWhereTheyLieAndLetGoWhenTheSourceIsLost) {
    int n = 0;
    // Their rows lie further apart than the picture's, and not at the file's start.
    sources.picture = [&](int, std::int64_t) { return InAFile(NumberedFrame(n), "streamed-frame"); };
    Push();
    timers.Advance(30);
    ASSERT_TRUE(WaitUntil([&] { return Shows(NumberedFrame(0)); })) << "the first frame never showed";
    for (n = 1; n <= 4; ++n) {
        timers.Advance(40);
        Push();
        EXPECT_TRUE(WaitUntil([&] { return Shows(NumberedFrame(n)); })) << "frame " << n << " not on the screen";
    }
    // Read where they lie: the compositor maps the frames' own files, a few at most.
    const int mapped = CompositorMappedFiles("streamed-frame");
    EXPECT_GT(mapped, 0) << "the frames were copied";
    EXPECT_LE(mapped, 4) << "the files of frames long gone are still mapped";

    // Lost: the window puts its own picture, and the files go.
    sources.live = false;
    timers.Advance(kStreamedWatchMs);
    ASSERT_TRUE(WaitUntil([&] { return RedPixelsAtTop() > 20; }));
    timers.Advance(1);  // the source's side lets go at its alarm
    EXPECT_TRUE(WaitUntil([&] { return CompositorMappedFiles("streamed-frame") == 0; }))
        << CompositorMappedFiles("streamed-frame") << " files still mapped by the compositor";
}

}  // namespace

int main(int argc, char** argv) {
    const testing_support::WestonDisplay server;
    compositor = &server;
    setenv("QT_QPA_PLATFORM", "wayland", 1);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
