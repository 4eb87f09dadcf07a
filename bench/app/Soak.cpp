// Runs the detection of both channels on the built-in test scenes, with live previews, for a
// given number of seconds on the real event loop, and prints the resident memory once a minute.
// Usage: soak [seconds]   (default 3600)
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Unit1.h"
#include "platform/capture/CaptureService.h"
#include "platform/capture/KeepSourceDialog.h"
#include "platform/capture/SourceProvider.h"
#include "platform/core/EventDispatch.h"
#include "platform/core/ScriptedBoxes.h"
#include "platform/widgets/QtTimerHost.h"

namespace {

using namespace platform;

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(4096, '\n');
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const long seconds = argc > 1 ? std::atol(argv[1]) : 3600;
    QApplication qt(argc, argv);
    const auto dir = std::filesystem::temp_directory_path() / "changecam-soak";
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);

    InitializeUnit1();
    QtTimerHost timers;
    ScriptedBoxes boxes;
    EventDispatch dispatch(boxes);
    WindowRegistry windows;
    GstSourceProvider sources(timers);
    KeepSourceDialog dialog;
    CaptureService capture(timers, windows, sources, dialog);
    Services services{timers, boxes, dispatch, windows, FormatSettings{}, &capture};
    TApplication application(services);
    application.CreateForm(Form1);
    Form1->Show();
    Form1->TrackBar1->SetPosition(20);
    Form1->TrackBar2->SetPosition(20);
    Form1->Button1->Click();
    Form1->Button4->Click();
    Form1->Button2->Click();
    Form1->Button3->Click();

    long minute = 0;
    std::printf("minute,rss_kib,error_boxes\n");
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, [&] {
        std::printf("%ld,%ld,%zu\n", minute++, ResidentKiB(), boxes.shown().size());
        std::fflush(stdout);
        if (minute * 60 > seconds) QCoreApplication::quit();
    });
    sample.start(60000);
    std::printf("%ld,%ld,%zu\n", minute++, ResidentKiB(), boxes.shown().size());
    std::fflush(stdout);
    QApplication::exec();
    return boxes.shown().empty() ? 0 : 1;
}
