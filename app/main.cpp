// The process entry: real clock, real boxes, real cameras, then the window.
#include <QApplication>
#include <QLocale>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/EndWithoutWaiting.h"
#include "app/Unit1.h"
#include "app/WinMain.h"
#include "platform/core/EventDispatch.h"
#include "platform/core/WindowRegistry.h"
#include "platform/capture/CaptureService.h"
#include "platform/capture/QtVideoSourceDialog.h"
#include "platform/capture/SourceProvider.h"
#include "platform/controls/CameraControlsHub.h"
#include "platform/controls/V4l2Controls.h"
#include "platform/language/Language.h"
#include "platform/widgets/QtModalBoxes.h"
#include "platform/widgets/QtTimerHost.h"
#include "platform/video/GstInit.h"

namespace {
bool HasDisplay() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return true;
    }
    return false;
}

// Said where the program was started from, in the user's language: a core application of its
// own carries the translation, as no window can be made.
int SayNoDisplay(int argc, char* argv[]) {
    QCoreApplication core(argc, argv);
    platform::Translation translation(core, QLocale::system());
    const QString said = QStringLiteral("changecam: %1\n%2\n    xvfb-run -a changecam\n")
                             .arg(QCoreApplication::translate("Startup", "no graphical display found (DISPLAY is not set)."),
                                  QCoreApplication::translate("Startup", "Run it on a desktop, or without one under a virtual display:"));
    std::fputs(said.toUtf8().constData(), stderr);
    return 2;
}
}  // namespace

int main(int argc, char* argv[]) {
    platform::SetVideoEnvironment();
    if (!HasDisplay()) return SayNoDisplay(argc, argv);
    // The previews draw into X windows of their own; without this, making one native makes
    // every sibling and ancestor native too, each one more window for the server to clip.
    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication qt(argc, argv);
    // Our own texts in the user's language; the window's own read as designed in every one.
    platform::Translation translation(qt, QLocale::system());
    InitializeUnit1();

    platform::QtTimerHost timers;
    platform::QtModalBoxes boxes;
    platform::EventDispatch dispatch(boxes);
    platform::WindowRegistry windows;
    platform::GstSourceProvider sources(timers);
    // The cameras' own controls; their threads go to the sources' reaper as the windows let go.
    platform::CameraControlsHub controls(&platform::OpenV4l2Controls, sources.Reaper());
    platform::QtVideoSourceDialog source_dialog(&controls);
    int exit_code = 0;
    auto closed = std::chrono::steady_clock::now();
    {
        platform::CaptureService capture(timers, windows, sources, source_dialog);
        capture.UseControls(&controls);
        platform::Services services{timers, boxes, dispatch, windows, platform::FormatSettingsFromEnvironment(), &capture};
        platform::TApplication application(services);
        exit_code = WinMain(application);
        closed = std::chrono::steady_clock::now();
    }  // the window and its cameras are gone; their teardowns run in the background
    // A teardown that has not ended within the patience is stuck: the process ends without it.
    const std::vector<std::string> left = sources.FinishBy(closed + platform::kTeardownPatience);
    if (!left.empty()) EndWithoutWaiting(exit_code, left);
    return exit_code;
}
