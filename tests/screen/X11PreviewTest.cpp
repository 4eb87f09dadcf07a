// The preview on a real X server (an Xvfb of the test's own): each new frame goes straight into
// the capture window, without a paint pass, and only where the panel lets it show; a window
// uncovered shows its picture again; a lost source shows the mark. On a screen of another depth
// the preview paints through Qt, with the same colours.
//
// Run with --depth=24 or --depth=16 (the server's depth), --no-shm for a server that shares no
// memory with us, as a remote one, and --no-mitshm for one that would but is told not to by
// QT_XCB_NO_MITSHM; tests/screen/CMakeLists.txt runs each suite on its server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include "platform/capture/CaptureService.h"
#include "tests/support/KeepSourceDialog.h"
#include "platform/screen/X11PreviewOutput.h"
#include "platform/core/VirtualTimerHost.h"
#include "tests/support/MemorySources.h"
#include "tests/support/PreviewFrames.h"
#include "tests/support/XvfbDisplay.h"

namespace {

using namespace platform;
using testing_support::ColourOf;
using testing_support::InAFile;
using testing_support::NumberedFrame;
using testing_support::PaintCount;

bool server_shares_memory = true;  // as main was told
const testing_support::XvfbDisplay* display = nullptr;  // main's

int ServerMappedFiles(const std::string& name) { return testing_support::MappedMemoryFiles(display->Pid(), name); }

// Lets the window system's events in until `done`, for at most 5 s.
bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 250; ++i) {
        QApplication::processEvents();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// The screen as another client sees it, through a connection of its own: reading through Qt's
// would first send whatever the program left waiting in that connection.
class ScreenReader {
public:
    ScreenReader() : c_(xcb_connect(nullptr, nullptr)) {}
    ~ScreenReader() { xcb_disconnect(c_); }
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    QRgb At(QPoint global) const {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        auto* image = xcb_get_image_reply(
            c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, static_cast<std::int16_t>(global.x()),
                              static_cast<std::int16_t>(global.y()), 1, 1, ~0U),
            nullptr);
        QRgb pixel = 0;
        if (image != nullptr) {
            const std::uint8_t* p = xcb_get_image_data(image);
            if (image->depth == 16) {
                const unsigned v = p[0] | (p[1] << 8);
                pixel = qRgb(static_cast<int>((v >> 11) * 255 / 31), static_cast<int>(((v >> 5) & 63) * 255 / 63),
                             static_cast<int>((v & 31) * 255 / 31));
            } else {
                pixel = qRgb(p[2], p[1], p[0]);
            }
        }
        std::free(image);
        return pixel;
    }

private:
    xcb_connection_t* c_;
};

QRgb OnScreen(QPoint global) {
    static const ScreenReader reader;
    return reader.At(global);
}

bool Near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

const QRgb kFormColour = qRgb(0x80, 0x80, 0x80);

// A native window of 320 x 240 beside the form, shown, and an output for it on a connection of
// its own; none if the window was never exposed.
std::unique_ptr<X11PreviewOutput> OutputBeside(QWidget& target) {
    target.setGeometry(500, 40, 320, 240);
    X11PreviewOutput::MakeNative(target);
    target.show();
    if (!QTest::qWaitForWindowExposed(&target)) return nullptr;
    return X11PreviewOutput::OnOwnConnectionFor(target);
}

// The main window's layout in small: a form, and in it a panel that shows the top-left 265 x 201
// of the 320 x 240 capture window.
class Preview : public ::testing::Test {
protected:
    Preview() {
        form.setGeometry(40, 40, 400, 300);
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
        Send(WM_CAP_DRIVER_CONNECT, 0);
        Send(WM_CAP_SET_PREVIEWRATE, 30);
        Send(WM_CAP_SET_PREVIEW, 1);
    }

    void Send(unsigned message, WPARAM wparam) { windows.SendMessageA(window->Handle(), message, wparam, 0); }
    void Tick() { timers.Advance(30); }
    QPoint At(int x, int y) const { return window->mapToGlobal(QPoint(x, y)); }

    // Whether the screen shows the frame at the panel's corners and middle, in the capture window
    // or in `on`.
    bool Shows(const Frame& frame, int tolerance = 0, const QWidget* on = nullptr) const {
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{130, 100}, std::pair{264, 200}}) {
            const QPoint global = on ? on->mapToGlobal(QPoint(x, y)) : At(x, y);
            if (!Near(OnScreen(global), ColourOf(frame, x, y), tolerance)) return false;
        }
        return true;
    }

    // Strong red pixels in the top 40 rows of what the panel shows: the mark's text.
    int RedPixelsAtTop() const {
        const QImage top = QGuiApplication::primaryScreen()->grabWindow(0, At(0, 0).x(), At(0, 0).y(), 265, 40).toImage();
        int red = 0;
        for (int y = 0; y < top.height(); ++y) {
            for (int x = 0; x < top.width(); ++x) {
                const QRgb p = top.pixel(x, y);
                if (qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80) ++red;
            }
        }
        return red;
    }

    // A source that pushes frames made by `make` (frame n is NumberedFrame(n)'s picture).
    void StreamFrames(const std::function<Frame(int)>& make) {
        sources.pushes = true;
        Send(WM_CAP_DRIVER_DISCONNECT, 0);
        timers.Advance(kSourceLingerMs + 10);  // the source that does not tell goes
        Send(WM_CAP_DRIVER_CONNECT, 0);
        int n = 0;
        sources.picture = [&](int, std::int64_t) { return make(n); };
        const auto push = [&] { std::thread([&] { sources.Push(); }).join(); };
        ASSERT_TRUE(WaitUntil([&] { return count.paints > 0; })) << "the window was never exposed";
        push();
        Tick();  // the window finds the source's first frame, and that the source tells of frames
        ASSERT_TRUE(WaitUntil([&] { return Shows(NumberedFrame(0)); }));
        EXPECT_TRUE(window->Streaming());
        const int paints_before = count.paints;
        // No tick of the window comes between a frame and the screen.
        for (n = 1; n <= 7; ++n) {
            timers.Advance(40);
            push();
            EXPECT_TRUE(WaitUntil([&] { return Shows(NumberedFrame(n)); }))
                << "frame " << n << " not on the screen; at the middle: " << std::hex << OnScreen(At(130, 100));
        }
        EXPECT_EQ(count.paints, paints_before) << "frames went through paint passes";

        // A second frame in the same tick waits for the tick's edge, and goes out then.
        n = 8;
        push();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        QApplication::processEvents();
        EXPECT_TRUE(Shows(NumberedFrame(7))) << "a second frame in one tick was put before the tick's edge";
        timers.Advance(30);
        EXPECT_TRUE(WaitUntil([&] { return Shows(NumberedFrame(8)); })) << "the newest frame was not shown at the edge";

        // Lost: the mark goes over the last frame, painted by the window.
        sources.live = false;
        timers.Advance(kStreamedWatchMs);
        EXPECT_TRUE(WaitUntil([&] { return RedPixelsAtTop() > 20; })) << "no mark; red pixels: " << RedPixelsAtTop();
        EXPECT_FALSE(window->Streaming());
        // Back: the mark goes, and frames come straight from the source again.
        sources.live = true;
        n = 9;
        push();
        timers.Advance(kStreamedWatchMs);
        EXPECT_TRUE(WaitUntil([&] { return Shows(NumberedFrame(9)) && RedPixelsAtTop() == 0; }));
        EXPECT_TRUE(window->Streaming());
        n = 10;
        timers.Advance(40);
        push();
        EXPECT_TRUE(WaitUntil([&] { return Shows(NumberedFrame(10)); }));
    }

    VirtualTimerHost timers;
    WindowRegistry windows;
    testing_support::MemorySourceProvider sources{timers};
    KeepSourceDialog dialog;
    CaptureService capture{timers, windows, sources, dialog};
    QWidget form;
    QWidget* panel = nullptr;          // owned by form
    CaptureWindow* window = nullptr;   // owned by panel
    PaintCount count;
};

using X11Preview = Preview;

// Frames put in a burst while another client holds the server (a grab: the server reads no
// other client meanwhile). The window must not write a shared buffer again before the server
// has read it, so it stops before it has gone round them; once the server is let go, every frame
// goes out, the last without any event processed or tick to send it.
TEST_F(X11Preview, EachNewFrameGoesStraightToTheScreenWithinThePanelOnly) {
    int shown = 0;
    sources.picture = [&](int, std::int64_t) { return NumberedFrame(shown); };
    ASSERT_TRUE(WaitUntil([&] { return count.paints > 0; })) << "the window was never exposed";
    // The first frame makes the output's shared memory, with a round trip of its own.
    Tick();
    ASSERT_TRUE(WaitUntil([&] { return Shows(NumberedFrame(0)); }));
    const int paints_before = count.paints;

    constexpr int kFrames = 14;  // more than twice round the output's buffers
    std::atomic<int> ticked = 0;
    std::atomic<int> ticked_while_held = -1;
    std::promise<void> holding;
    std::thread holder([&] {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        xcb_grab_server(c);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        holding.set_value();
        // Let go once the window has stopped (or done them all): no progress for 300 ms.
        int seen = -1;
        auto still_since = std::chrono::steady_clock::now();
        const auto give_up = still_since + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < give_up) {
            if (ticked != seen) {
                seen = ticked;
                still_since = std::chrono::steady_clock::now();
            } else if (seen == kFrames - 1 || std::chrono::steady_clock::now() - still_since > std::chrono::milliseconds(300)) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ticked_while_held = ticked.load();
        xcb_ungrab_server(c);
        xcb_flush(c);
        xcb_disconnect(c);
    });
    holding.get_future().wait();
    for (shown = 1; shown < kFrames; ++shown) {
        Tick();
        ++ticked;
    }
    holder.join();
    EXPECT_LT(ticked_while_held, kFrames - 1) << "frames were written into buffers the server had not read";
    shown = kFrames - 1;
    bool last_shown = false;
    for (int i = 0; i < 250 && !last_shown; ++i) {
        last_shown = Shows(NumberedFrame(shown));
        if (!last_shown) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(last_shown) << "the last frame waits in the connection; at the middle: " << std::hex << OnScreen(At(130, 100));
    QApplication::processEvents();
    EXPECT_EQ(count.paints, paints_before) << "new frames went through paint passes";
    EXPECT_TRUE(window->testAttribute(Qt::WA_PaintOnScreen));
    // Right of and below the panel the form shows, though the window reaches there.
    EXPECT_EQ(OnScreen(panel->mapToGlobal(QPoint(270, 100))), kFormColour);
    EXPECT_EQ(OnScreen(panel->mapToGlobal(QPoint(100, 205))), kFormColour);
}

TEST_F(X11Preview, AWindowUncoveredShowsItsFrameAgain) {
    const Frame still = testing_support::StillPicture(0);
    Tick();
    ASSERT_TRUE(WaitUntil([&] { return Shows(still); }));
    // Another window over the panel, then gone: the server asks for the picture again.
    QWidget cover;
    cover.setWindowFlags(Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
    cover.setGeometry(QRect(panel->mapToGlobal(QPoint(0, 0)), panel->size()));
    QPalette palette = cover.palette();
    palette.setColor(QPalette::Window, Qt::magenta);
    cover.setPalette(palette);
    cover.setAutoFillBackground(true);
    cover.show();
    ASSERT_TRUE(WaitUntil([&] { return OnScreen(At(130, 100)) == qRgb(255, 0, 255); })) << "the cover never showed";
    cover.hide();
    EXPECT_TRUE(WaitUntil([&] { return Shows(still); }))
        << "uncovered, the window shows " << std::hex << OnScreen(At(130, 100));
}

TEST_F(X11Preview, ALostSourceShowsTheMarkOverItsLastFrame) {
    const Frame still = testing_support::StillPicture(0);
    Tick();
    ASSERT_TRUE(WaitUntil([&] { return Shows(still); }));
    sources.live = false;
    Tick();
    EXPECT_TRUE(WaitUntil([&] { return RedPixelsAtTop() > 20; })) << "no mark; red pixels: " << RedPixelsAtTop();
    // Below the text the last frame stays.
    EXPECT_EQ(OnScreen(At(130, 150)), ColourOf(still, 130, 150));
}

// A source with a thread of its own (a camera, a file) tells of each frame as it makes it: the
// frame goes onto the screen from that thread, the first of each 30 ms tick, and the window's
// own timer only looks in now and then. Here the source's thread is one the test starts.
TEST_F(X11Preview, FramesOfASourceThatTellsOfThemGoOnTheScreenAsTheyCome) {
    StreamFrames([](int n) { return NumberedFrame(n); });
}

// A pipeline's frames lie in memory files (see MappableFramePool): the server maps the files and
// reads the frames where they lie. Once the window shows the mark over a lost source, the server
// maps none of them and no frame is held for it: only the frame under the mark stays. On a server
// that shares no memory they go through the connection, and no file is mapped at all.
TEST_F(X11Preview, FramesInMemoryFilesAreReadWhereTheyLieAndLetGoWhenTheSourceIsLost) {
    std::vector<std::weak_ptr<const void>> files;
    StreamFrames([&](int n) {
        Frame frame = InAFile(NumberedFrame(n), "streamed-frame");
        files.resize(std::max<std::size_t>(files.size(), static_cast<std::size_t>(n) + 1));
        files[static_cast<std::size_t>(n)] = frame.keeper;
        return frame;
    });
    ASSERT_EQ(files.size(), 11U);
    EXPECT_EQ(ServerMappedFiles("streamed-frame") > 0, server_shares_memory)
        << ServerMappedFiles("streamed-frame") << " files mapped by the server";

    sources.live = false;
    timers.Advance(kStreamedWatchMs);
    ASSERT_TRUE(WaitUntil([&] { return RedPixelsAtTop() > 20; })) << "no mark";
    EXPECT_TRUE(WaitUntil([&] { return ServerMappedFiles("streamed-frame") == 0; }))
        << ServerMappedFiles("streamed-frame") << " files still mapped by the server";
    for (std::size_t n = 0; n + 1 < files.size(); ++n) EXPECT_TRUE(files[n].expired()) << "frame " << n << " still held";
    EXPECT_FALSE(files.back().expired()) << "the frame under the mark";
}

// A new pipeline brings a new pool of memory files: once its frames are put, the server maps
// none of the old pool's files, which may then leave memory.
TEST_F(X11Preview, AnOutputLetsGoOfTheFilesOfAPoolThatWent) {
    QWidget target;
    const auto output = OutputBeside(target);
    ASSERT_NE(output, nullptr);
    const QRect area(0, 0, 265, 201);
    const auto pool = [](const char* name) {
        std::vector<std::shared_ptr<const Frame>> frames;
        for (int n = 0; n < 4; ++n) frames.push_back(std::make_shared<const Frame>(InAFile(NumberedFrame(n), name)));
        return frames;
    };
    auto old_pool = pool("old-pool");
    for (int round = 0; round < 2; ++round) {
        for (const auto& frame : old_pool) EXPECT_EQ(output->ShowInPlace(frame, area), server_shares_memory);
    }
    if (!server_shares_memory) return;
    ASSERT_TRUE(WaitUntil([&] { return ServerMappedFiles("old-pool") == 4; })) << ServerMappedFiles("old-pool");
    old_pool.clear();
    const auto new_pool = pool("new-pool");
    for (int round = 0; round < 3; ++round) {
        for (const auto& frame : new_pool) EXPECT_TRUE(output->ShowInPlace(frame, area));
    }
    EXPECT_TRUE(WaitUntil([&] { return ServerMappedFiles("old-pool") == 0; }))
        << ServerMappedFiles("old-pool") << " files of the pool that went still mapped by the server";
    EXPECT_EQ(ServerMappedFiles("new-pool"), 4);
}

TEST_F(X11Preview, AnOutputHoldsAFramePutInPlaceUntilTheServerHasReadIt) {
    QWidget target;
    const auto output = OutputBeside(target);
    ASSERT_NE(output, nullptr);
    const QRect area(0, 0, 265, 201);
    std::weak_ptr<const Frame> first;
    {
        const auto frame = std::make_shared<const Frame>(InAFile(NumberedFrame(0)));
        first = frame;
        ASSERT_EQ(output->ShowInPlace(frame, area), server_shares_memory);
    }
    if (!server_shares_memory) return;
    EXPECT_TRUE(WaitUntil([&] { return Shows(NumberedFrame(0), 0, &target); }))
        << "at the middle: " << std::hex << OnScreen(target.mapToGlobal(QPoint(130, 100)));
    EXPECT_FALSE(first.expired()) << "let go with no word from the server that it was read";
    // Later puts take the server's answers in: the first frame goes back once it is known read,
    // and is not kept for ever.
    for (int n = 1; n <= 7; ++n) {
        EXPECT_TRUE(output->ShowInPlace(std::make_shared<const Frame>(InAFile(NumberedFrame(n))), area));
    }
    EXPECT_TRUE(first.expired()) << "a frame read long ago is still held";
    EXPECT_TRUE(WaitUntil([&] { return Shows(NumberedFrame(7), 0, &target); }));
}

using X11PreviewOtherDepth = Preview;

TEST_F(X11PreviewOtherDepth, PaintsThroughQtWithTheFramesColours) {
    const Frame still = testing_support::StillPicture(0);
    Tick();
    // A 16-bit screen keeps 5 or 6 bits of each colour.
    EXPECT_TRUE(WaitUntil([&] { return Shows(still, 8); }))
        << "at the middle: " << std::hex << OnScreen(At(130, 100));
    EXPECT_FALSE(window->testAttribute(Qt::WA_PaintOnScreen));
    EXPECT_GT(count.paints, 0);
}

}  // namespace

// --depth=N: the depth of the X server the tests run on (24 unless given); --no-shm: a server
// without shared memory; --no-mitshm: one with it, and QT_XCB_NO_MITSHM set.
int main(int argc, char** argv) {
    int depth = 24;
    bool shared_memory = true;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--depth=", 8) == 0) {
            depth = std::atoi(argv[i] + 8);
        } else if (std::strcmp(argv[i], "--no-shm") == 0) {
            shared_memory = false;
            server_shares_memory = false;
        } else if (std::strcmp(argv[i], "--no-mitshm") == 0) {
            // The server offers MIT-SHM, but Qt's switch says not to use it.
            setenv("QT_XCB_NO_MITSHM", "1", 1);
            server_shares_memory = false;
        } else {
            rest.push_back(argv[i]);
        }
    }
    int rest_count = static_cast<int>(rest.size());
    rest.push_back(nullptr);
    const testing_support::XvfbDisplay server(depth, shared_memory);
    display = &server;
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(rest_count, rest.data());
    testing::InitGoogleTest(&rest_count, rest.data());
    return RUN_ALL_TESTS();
}
