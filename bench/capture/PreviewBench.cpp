// Processor time of live previews at the 30 ms rate, against the bare pipeline.
// For ten seconds each (or the seconds given), in one run:
//   1. our two capture windows previewing a GStreamer test pipeline each, on the real event loop;
//   2. the same two pipelines run bare by gst-launch-1.0 into fake sinks;
//   3. our two capture windows previewing the built-in test scenes.
// Usage: preview_bench [seconds]
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/capture/CaptureService.h"
#include "tests/support/KeepSourceDialog.h"
#include "platform/video/DefaultChoice.h"
#include "platform/video/GstSource.h"
#include "platform/widgets/QtTimerHost.h"

namespace {

using namespace platform;

// Sums user and system time: 1 s and 2 s with 300000 and 200000 microseconds give 3.5. The totals
// only ever grow, so callers take a reading before and after and subtract.
double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Offers no cameras and reports the empty list at once. The flag given at construction overrides
// whatever choice a window asks for. Sources keep a pointer to this object for their clock, so it
// must outlive them.
class Provider final : public SourceProvider {
public:
    Provider(TimerHost& clock, bool gstreamer) : clock_(clock), gstreamer_(gstreamer) {}
    std::vector<SourceChoice> Cameras() override { return {}; }
    bool CamerasListed() override { return true; }
    void ListCameras(std::function<void()> listed) override { listed(); }
    std::unique_ptr<FrameSource> Make(const SourceChoice& choice, int scene) override {
        if (gstreamer_) return MakeTestPatternSource(320, 240, [this] { return clock_.NowMs(); });
        return MakeSource(choice, scene, [this] { return clock_.NowMs(); });
    }

private:
    TimerHost& clock_;
    bool gstreamer_;
};

double OurPreviews(bool gstreamer, int seconds) {
    // Locals are destroyed in reverse order, so the capture service goes before the timers,
    // registry, provider and dialog it was built on.
    QtTimerHost timers;
    WindowRegistry windows;
    Provider sources(timers, gstreamer);
    KeepSourceDialog dialog;
    CaptureService capture(timers, windows, sources, dialog);
    QWidget host;
    host.resize(660, 250);
    if (!std::getenv("NO_SHOW")) host.show();
    std::vector<CaptureWindow*> previews;
    for (int i = 0; i < 2; ++i) {
        auto* w = new CaptureWindow(capture, "preview", i, &host);
        // The second window starts at 330 and ends at 650, inside the host's 660, so the two never
        // overlap.
        w->setGeometry(330 * i, 0, 320, 240);
        w->show();
        windows.SendMessageA(w->Handle(), WM_CAP_DRIVER_CONNECT, 0, 0);
        windows.SendMessageA(w->Handle(), WM_CAP_SET_PREVIEWRATE, 30, 0);
        windows.SendMessageA(w->Handle(), WM_CAP_SET_PREVIEW, 1, 0);
        previews.push_back(w);
    }
    // Read after the connect messages have been sent, so the work done inside those calls is not
    // counted.
    const double before = CpuSeconds(RUSAGE_SELF);
    QTimer::singleShot(seconds * 1000, [] { QCoreApplication::quit(); });
    QApplication::exec();
    const double used = CpuSeconds(RUSAGE_SELF) - before;
    // Deleting a child widget also removes it from its parent, so the host does not delete it
    // again.
    for (auto* w : previews) delete w;
    return used;
}

double BarePipelines(int seconds) {
    // Child time is added only once a child has ended and been waited for, which std::system does
    // before it returns.
    const double before = CpuSeconds(RUSAGE_CHILDREN);
    const std::string pipeline =
        "videotestsrc is-live=true ! video/x-raw,width=320,height=240,framerate=30/1 ! videoconvert ! "
        "video/x-raw,format=BGR ! fakesink";
    // One gst-launch process runs both pipelines. They are live and have no end of their own, so
    // timeout interrupts them, and a non-zero status is the normal outcome.
    const std::string command = "timeout -s INT " + std::to_string(seconds) + " gst-launch-1.0 -q " + pipeline + " " +
                                pipeline + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    (void)status;
    return CpuSeconds(RUSAGE_CHILDREN) - before;
}

}  // namespace

int main(int argc, char** argv) {
    // The final 0 keeps a platform already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    QApplication qt(argc, argv);
    const double ours = OurPreviews(true, seconds);
    const double bare = BarePipelines(seconds);
    const double scene = OurPreviews(false, seconds);
    std::printf("two previews of GStreamer test pipelines: %.3f s processor time over %d s\n", ours, seconds);
    std::printf("the same two pipelines bare (gst-launch-1.0 into fakesink): %.3f s\n", bare);
    // With 0.9 s against 0.6 s this prints 1.50; a zero bare time prints 0.00 instead of dividing
    // by it.
    std::printf("ratio ours / bare: %.2f (goal: at most 1.5)\n", bare > 0 ? ours / bare : 0.0);
    std::printf("two previews of the built-in test scenes: %.3f s\n", scene);
    return 0;
}
