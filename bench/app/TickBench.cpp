// One whole detection tick of both channels on the built-in test scene (grab, save, load,
// convert, mask, show), beside the floor it stands on: writing and reading the two snapshot
// files alone.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>

#include "app/Unit1.h"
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
        program.dispatch.Run([&] { Form1->Timer1Timer(Form1->Timer1); });
    }
    if (!program.boxes.shown().empty()) state.SkipWithError(program.boxes.shown()[0].text.c_str());
    Form1 = nullptr;
}
BENCHMARK(BM_WholeDetectionTick)->Unit(benchmark::kMicrosecond);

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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
