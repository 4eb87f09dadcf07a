// Runs the detection of both channels on the built-in test scenes, with live previews, for a
// given number of seconds on the real event loop, and prints the resident memory once a minute.
// Usage: soak [seconds]   (default 3600)
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/app/UnattendedProgram.h"
#include "tests/support/KeepSourceDialog.h"
#include "tests/support/ProcessCounts.h"

using namespace platform;

namespace {
long ResidentKiB() { return testing_support::ReadProcessCounts().resident_kib; }
}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const long seconds = argc > 1 ? std::atol(argv[1]) : 3600;
    QApplication qt(argc, argv);
    const auto dir = std::filesystem::temp_directory_path() / "changecam-soak";
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);

    KeepSourceDialog dialog;
    const UnattendedProgram program(dialog);
    const ScriptedBoxes& boxes = program.Boxes();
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
