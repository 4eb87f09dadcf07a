// How long the window takes to answer while a network camera misbehaves: the real window and
// event loop, both channels on one MJPEG camera of our own (tests/servers) behind a password,
// detection running. A probe timer asks for the event loop every 5 ms; how late it comes is
// how long any event (a click, a slider move) would have waited. Phases:
//   streaming          both channels on the camera, detection on
//   stalled            the server frozen with its connection open: the loss, the retries
//   torn down          both channels set up again on the test scene while the camera is frozen,
//                      so its pipeline is torn down
//   repeated setup     the server back; camera 1 set up on it, then set up again and cancelled
// Usage: responsiveness [seconds per phase] [mjpeg|rtsp]   (default 6, mjpeg; rtsp is H.264)
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/app/UnattendedProgram.h"
#include "platform/video/DefaultChoice.h"
#include "tests/support/TestServer.h"

namespace {

using namespace platform;

// Answers the source dialog at once with whatever the run wants next; nothing means Cancel.
class AnsweringDialog final : public VideoSourceDialog {
public:
    std::optional<SourceChoice> Ask(const std::string&, const SourceChoice&, const CameraOffer&,
                                    QWidget*) override {
        return answer;
    }
    std::optional<SourceChoice> answer;
};

struct Phase {
    std::string name;
    std::vector<double> lateness_ms;
};

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    return values[at];
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int phase_ms = (argc > 1 ? std::atoi(argv[1]) : 6) * 1000;
    QApplication qt(argc, argv);
    const auto dir = std::filesystem::temp_directory_path() / "changecam-responsiveness";
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);

    const bool rtsp = argc > 2 && std::string(argv[2]) == "rtsp";
    testing_support::TestServer server(rtsp ? CHANGECAM_RTSP_TEST_SERVER : CHANGECAM_MJPEG_TEST_SERVER,
                                       {"--user", "watch", "--password", "s3cret"});
    if (!server.Start()) {
        std::fprintf(stderr, "the camera server did not start\n");
        return 1;
    }
    SourceChoice camera;
    camera.kind = SourceChoice::Kind::Url;
    camera.location = (rtsp ? "rtsp" : "http") + std::string("://watch:s3cret@127.0.0.1:") +
                      std::to_string(server.port()) + (rtsp ? "/h264" : "/video.mjpg");
    camera.label = rtsp ? "RTSP camera" : "MJPEG camera";

    AnsweringDialog dialog;
    const UnattendedProgram program(dialog);

    std::vector<Phase> phases;
    QElapsedTimer clock;
    clock.start();
    constexpr int kProbeMs = 5;
    qint64 expected = kProbeMs;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (!phases.empty()) phases.back().lateness_ms.push_back(static_cast<double>(std::max<qint64>(0, now - expected)));
        expected = now + kProbeMs;
    });
    probe.start(kProbeMs);

    // Each step opens a phase, acts as the user would, and hands over to the next after a while.
    std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"streaming",
         [&] {
             dialog.answer = camera;
             Form1->Button1->Click();
             Form1->Button4->Click();
             QTimer::singleShot(3000, [] {
                 Form1->Button2->Click();
                 Form1->Button3->Click();
             });
         }},
        {"stalled", [&] { server.Stall(); }},
        {"torn down",
         [&] {
             dialog.answer = TestSceneChoice();
             Form1->Button1->Click();
             Form1->Button4->Click();
         }},
        {"repeated setup",
         [&] {
             server.Resume();
             dialog.answer = camera;
             Form1->Button1->Click();
             QTimer::singleShot(2000, [&] {
                 dialog.answer.reset();
                 Form1->Button1->Click();
             });
         }},
    };
    std::size_t next = 0;
    std::function<void()> run_next = [&] {
        if (next == steps.size()) {
            QCoreApplication::quit();
            return;
        }
        phases.push_back(Phase{steps[next].first, {}});
        steps[next].second();
        ++next;
        QTimer::singleShot(phase_ms, run_next);
    };
    QTimer::singleShot(500, run_next);
    QApplication::exec();

    std::printf("%-16s %8s %8s %8s %8s\n", "phase", "probes", "p50_ms", "p99_ms", "max_ms");
    for (const Phase& phase : phases) {
        std::printf("%-16s %8zu %8.1f %8.1f %8.1f\n", phase.name.c_str(), phase.lateness_ms.size(),
                    Percentile(phase.lateness_ms, 0.5), Percentile(phase.lateness_ms, 0.99),
                    Percentile(phase.lateness_ms, 1.0));
    }
    std::printf("error boxes: %zu; server connections: %d\n", program.Boxes().shown().size(), server.Count("connection"));
    return 0;
}
