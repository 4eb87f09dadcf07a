// What the video sources cost in processor time while a capture window pulls the newest
// frame every 30 ms, beside the same GStreamer pipeline run bare by gst-launch-1.0.
// Ours should stay within 1.5 times the bare pipeline.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/video/GstInit.h"
#include "platform/video/GstSource.h"
#include "platform/video/TestScene.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kRunTime = 10s;
constexpr auto kPollEvery = 30ms;

double CpuMs(const rusage& usage) {  // user + system
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double SelfCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return CpuMs(usage);
}

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
        .count();
}

// Pulls the newest frame at the preview rate for kRunTime; returns the frames seen.
std::uint64_t Poll(platform::FrameSource& source) {
    std::uint64_t frames = 0;
    std::uint64_t last_sequence = 0;
    const auto end = Clock::now() + kRunTime;
    for (auto next = Clock::now(); next < end; next += kPollEvery) {
        std::this_thread::sleep_until(next);
        const auto frame = source.Latest();
        if (frame && frame->sequence != last_sequence) {
            last_sequence = frame->sequence;
            ++frames;
            benchmark::DoNotOptimize(frame->Pixels());
        }
    }
    return frames;
}

// The bare pipeline as a child process, so that its processor time can be read apart.
class BarePipeline {
public:
    BarePipeline() {
        std::vector<std::string> args = {
            "gst-launch-1.0", "-q", "videotestsrc", "is-live=true", "!",
            "video/x-raw,width=320,height=240,framerate=30/1", "!", "videoconvert", "!",
            "video/x-raw,format=BGR", "!", "fakesink"};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&child_, "gst-launch-1.0", nullptr, nullptr, argv.data(), environ) != 0) {
            child_ = 0;
        }
    }
    ~BarePipeline() { CpuMs(); }
    BarePipeline(const BarePipeline&) = delete;
    BarePipeline& operator=(const BarePipeline&) = delete;

    bool running() const { return child_ > 0; }

    // Stops the child and returns the processor time it used, or a negative value.
    double CpuMs() {
        if (child_ <= 0) return -1.0;
        kill(child_, SIGTERM);
        int status = 0;
        rusage usage{};
        const pid_t waited = wait4(child_, &status, 0, &usage);
        child_ = 0;
        return waited > 0 ? ::CpuMs(usage) : -1.0;
    }

private:
    pid_t child_ = 0;
};

// Both run side by side for the same ten seconds, so that whatever else loads the machine
// weighs on both alike.
void BM_GstSourceVersusBarePipeline(benchmark::State& state) {
    platform::EnsureGstInitialized();
    for (auto _ : state) {
        BarePipeline bare;
        if (!bare.running()) {
            state.SkipWithError("gst-launch-1.0 did not run");
            return;
        }
        const double before = SelfCpuMs();
        const auto source = platform::MakeTestPatternSource(320, 240, &NowMs);
        source->Start();
        const std::uint64_t frames = Poll(*source);
        source->Stop();
        const double ours_ms = SelfCpuMs() - before;
        const double bare_ms = bare.CpuMs();
        state.counters["bare_cpu_ms"] = bare_ms;
        state.counters["ours_cpu_ms"] = ours_ms;
        state.counters["ours_over_bare"] = ours_ms / bare_ms;
        state.counters["frames_seen"] = static_cast<double>(frames);
    }
}
BENCHMARK(BM_GstSourceVersusBarePipeline)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TestScene(benchmark::State& state) {
    for (auto _ : state) {
        const double before = SelfCpuMs();
        platform::TestScene scene(0, 320, 240, &NowMs);
        scene.Start();
        const std::uint64_t frames = Poll(scene);
        scene.Stop();
        state.counters["cpu_ms"] = SelfCpuMs() - before;
        state.counters["frames_seen"] = static_cast<double>(frames);
    }
}
BENCHMARK(BM_TestScene)->Iterations(1)->Unit(benchmark::kMillisecond);

// What the test scene source draws for each new frame: the object and the noise over its
// still background, which it draws once.
void BM_RenderTestSceneFrame(benchmark::State& state) {
    const platform::Frame background = platform::RenderTestSceneBackground(1, 320, 240);
    const std::vector<std::int8_t> noise = platform::TestSceneNoise(1);
    platform::Frame frame;
    std::int64_t t = 0;
    for (auto _ : state) {
        platform::RenderTestSceneInto(frame, background, noise, 1, t);
        benchmark::DoNotOptimize(frame.Pixels());
        t += 33;
    }
}
BENCHMARK(BM_RenderTestSceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
