// One whole detection tick of both channels on the built-in test scene (grab, save, load,
// convert, mask, show), beside the floor it stands on: writing and reading the two snapshot
// files alone. And the tick with the activity window open (its numbers, chart, previews and
// event thumbnails drawn), closed, and left out altogether, each with the painting that
// follows it on the event loop. With the window open, every tick an event or none.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include <QDoubleSpinBox>

#include "activity/ActivityWindow.h"
#include "activity/CameraBox.h"
#include "app/Unit1.h"
#include "app/WindowDefinition.h"
#include "platform/capture/CaptureService.h"
#include "tests/support/KeepSourceDialog.h"
#include "platform/capture/SourceProvider.h"
#include "platform/core/EventDispatch.h"
#include "platform/core/ScriptedBoxes.h"
#include "platform/core/VirtualTimerHost.h"
#include "platform/graphics/BmpWriter.h"
#include "platform/video/DefaultChoice.h"
#include "platform/video/TestScene.h"

namespace {

using namespace platform;

// The whole program on a virtual clock and scripted boxes. The order of the members matters: later
// ones are built from references to earlier ones, and destruction runs in reverse, so the
// application goes before the services it uses.
struct Program {
    VirtualTimerHost timers;
    ScriptedBoxes boxes;
    EventDispatch dispatch{boxes};
    WindowRegistry windows;
    GstSourceProvider sources{timers};
    KeepSourceDialog dialog;
    CaptureService capture{timers, windows, sources, dialog};
    Services services{timers, boxes, dispatch, windows, FormatSettings{}, &capture};
    TApplication application{services};

    // Presses the buttons as a user would, connecting both cameras before Button2 takes their
    // backgrounds. Button3 is left alone, so Timer1 stays off and advancing the clock cannot run a
    // tick outside the timed part.
    Program() {
        InitializeUnit1();
        application.CreateForm(Form1);
        Form1->Button1->Click();
        Form1->Button4->Click();
        Form1->Button2->Click();
        Form1->TrackBar1->SetPosition(20);
        Form1->TrackBar2->SetPosition(20);
    }
};

void BM_WholeDetectionTick(benchmark::State& state) {
    Program program;
    for (auto _ : state) {
        state.PauseTiming();
        program.timers.Advance(40);  // the scene moves on between ticks; previews are not the tick's
        state.ResumeTiming();
        // Calls the handler directly, so each iteration times exactly one tick of both channels.
        program.dispatch.Run([&] { Form1->Timer1Timer(Form1->Timer1); });
    }
    // A box shown at any point, set-up included, marks the run as failed with the first box's
    // text.
    if (!program.boxes.shown().empty()) state.SkipWithError(program.boxes.shown()[0].text.c_str());
    // The program is destroyed on return, and the global must not keep pointing at its window.
    Form1 = nullptr;
}
BENCHMARK(BM_WholeDetectionTick)->Unit(benchmark::kMicrosecond);

// Open: every tick an event, the worst case. OpenQuiet: no tick an event, as most ticks of a
// watched room are: numbers, chart and previews drawn, no thumbnail added. OpenEverySecond: as
// Open, with the clock moving on by the program's own tick interval between ticks instead of
// 40 ms, so that the chart scrolls at every tick as it does in use; LeftOutEverySecond and
// ClosedEverySecond are the ticks it is weighed against, the scene moving as far between ticks,
// and OpenQuietEverySecond the quiet tick at that pace.
enum class Activity { LeftOut, LeftOutEverySecond, Closed, ClosedEverySecond, Open, OpenQuiet, OpenEverySecond, OpenQuietEverySecond };

void TickAndPaint(benchmark::State& state, Activity activity) {
    Program program;
    QWidget* main = Form1->Client()->window();
    main->show();
    if (activity == Activity::LeftOut || activity == Activity::LeftOutEverySecond) Form1->UseTickObserver(nullptr);
    const bool quiet = activity == Activity::OpenQuiet || activity == Activity::OpenQuietEverySecond;
    if (quiet) {
        Form1->Activity().Open();
        for (int camera = 1; camera <= 2; ++camera) Form1->Activity().Window()->Camera(camera)->Level()->setValue(100.0);
    }
    const bool every_second = activity == Activity::OpenEverySecond || activity == Activity::LeftOutEverySecond ||
                              activity == Activity::ClosedEverySecond || activity == Activity::OpenQuietEverySecond;
    const std::int64_t pace = every_second ? app::kTimerDesignIntervalMs : 40;
    // At the program's pace the timer would tick by itself inside the pauses: the bench ticks.
    if (every_second) Form1->Timer1->SetEnabled(false);
    if (activity == Activity::Open || activity == Activity::OpenEverySecond) {
        Form1->Activity().Open();
        // The scene's object moves little in a bench's tick: a level low enough that every
        // tick is an event, so that each one also adds a thumbnail to the list.
        for (int camera = 1; camera <= 2; ++camera) Form1->Activity().Window()->Camera(camera)->Level()->setValue(0.1);
    }
    QApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        program.timers.Advance(pace);
        state.ResumeTiming();
        program.dispatch.Run([&] { Form1->Timer1Timer(Form1->Timer1); });
        QApplication::processEvents();
    }
    if (!program.boxes.shown().empty()) state.SkipWithError(program.boxes.shown()[0].text.c_str());
    state.counters["events_per_tick"] =
        static_cast<double>(Form1->Activity().Monitor().EventsSeen()) / static_cast<double>(state.iterations());
    if (!quiet && activity >= Activity::Open && Form1->Activity().Monitor().EventsSeen() < static_cast<std::size_t>(state.iterations())) {
        const std::string said = "the scene made no change events (camera 1 changed by " +
                                 std::to_string(Form1->Activity().Monitor().Camera(1).percent) +
                                 " %): the thumbnails were not drawn";
        state.SkipWithError(said.c_str());
    }
    Form1 = nullptr;
}
void BM_SnapshotFilesOnly(benchmark::State& state) {
    const Frame one = RenderTestScene(0, 1000, 320, 240);
    const Frame two = RenderTestScene(1, 1000, 320, 240);
    TBitmap a;
    TBitmap b;
    for (auto _ : state) {
        WriteBmp24FileFromBgrx("place1.bmp", 320, 240, one.Pixels(), one.stride);
        a.LoadFromFile("place1.bmp");
        WriteBmp24FileFromBgrx("place2.bmp", 320, 240, two.Pixels(), two.stride);
        b.LoadFromFile("place2.bmp");
        benchmark::DoNotOptimize(a.ScanLine(0));
        benchmark::DoNotOptimize(b.ScanLine(0));
    }
}
BENCHMARK(BM_SnapshotFilesOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qt(argc, argv);
    const auto dir = std::filesystem::temp_directory_path() / "changecam-tick-bench";
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    // TICKS fixes the ticks of each TickAndPaint case, so that two runs see the same scene and
    // the same history: what bench/tick_instructions.sh subtracts is then the ticks alone.
    const char* ticks = std::getenv("TICKS");
    for (const auto& [name, activity] : {std::pair{"ActivityLeftOut", Activity::LeftOut},
                                         std::pair{"ActivityLeftOutEverySecond", Activity::LeftOutEverySecond}, std::pair{"ActivityClosed", Activity::Closed},
                                         std::pair{"ActivityClosedEverySecond", Activity::ClosedEverySecond},
                                         std::pair{"ActivityOpen", Activity::Open}, std::pair{"ActivityOpenQuiet", Activity::OpenQuiet},
                                         std::pair{"ActivityOpenEverySecond", Activity::OpenEverySecond},
                                         std::pair{"ActivityOpenQuietEverySecond", Activity::OpenQuietEverySecond}}) {
        auto* bench = benchmark::RegisterBenchmark((std::string("TickAndPaint/") + name).c_str(), TickAndPaint, activity);
        bench->Unit(benchmark::kMicrosecond);
        if (ticks) bench->Iterations(std::atoll(ticks));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
