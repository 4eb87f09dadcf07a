// Keeping the frames of change events: only when asked, under the names of their times,
// written atomically, and failures said rather than thrown.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>

#include "activity/ActivityMonitor.h"
#include "platform/core/VirtualTimerHost.h"
#include "platform/graphics/AtomicFile.h"

namespace activity {
namespace {

namespace fs = std::filesystem;

// 2027-01-15 08:09:10.042 UTC.
constexpr std::int64_t kStart = 1'800'000'550'042;

// The monitor has to be given a notifier; this one drops every change, so these tests need no bus.
class NullNotifier : public Notifier {
public:
    void NotifyChange(int, double) override {}
};

class Pictures : public ::testing::Test {
protected:
    Pictures() {
        // The expected file names spell out kStart in UTC, so the zone is fixed before any time is
        // formatted; tzset makes the C library take up the new value.
        setenv("TZ", "UTC", 1);
        tzset();
        // The process id keeps test processes running side by side out of each other's folder.
        dir = fs::temp_directory_path() / ("changecam-pictures-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        frame.SetSize(320, 240);
        // Sets the first byte of pixel y in row y, a diagonal, so that rows swapped or shifted on
        // the way to the file and back would show.
        for (int y = 0; y < 240; ++y) frame.ScanLine(y)[3 * (y % 320)] = 200;
    }
    ~Pictures() override { fs::remove_all(dir); }

    // An event on camera, then the writes done.
    void Event(int camera, std::int64_t step_ms) {
        // Time moves first, so the event is stamped after the step, not before it.
        timers.Advance(step_ms);
        monitor.FrameTaken(camera, frame);
        monitor.MaskBuilt(camera, frame, frame, {5000, 10000}, 20);
        // Without this wait the folder and the monitor's counts could be read before the write has
        // ended.
        pictures.WaitIdle();
    }
    // Lists everything in the folder, so a leftover temporary file would show too; the set makes
    // the order of the directory irrelevant.
    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
        return names;
    }

    fs::path dir;
    platform::TBitmap frame;
    platform::VirtualTimerHost timers;
    EventPictures pictures;
    NullNotifier notifier;
    // Declared last because it is built from the members above; being destroyed first, it does not
    // outlive them.
    ActivityMonitor monitor{ClockTime(timers, kStart), pictures, [this]() -> Notifier& { return notifier; }};
};

TEST_F(Pictures, WrittenOnlyWhenOnUnderTheirTimesNames) {
    monitor.Settings().folder = dir.string();
    Event(1, 0);
    EXPECT_TRUE(Files().empty()) << "off by default";
    EXPECT_EQ(monitor.Pictures().kept, 0u);

    monitor.Settings().keep_pictures = true;
    // 42 ms and 958 ms make a whole second, so the name ends in 080911.000; the next event, 1 ms
    // later, ends in 080911.001.
    Event(1, 958);
    Event(2, 1);
    EXPECT_EQ(Files(), (std::set<std::string>{"camera1-20270115-080911.000.bmp", "camera2-20270115-080911.001.bmp"}));
    EXPECT_EQ(monitor.Pictures().kept, 2u);
    EXPECT_EQ(monitor.Pictures().problem, PictureProblem::None);
    platform::TBitmap back;
    back.LoadFromFile((dir / "camera1-20270115-080911.000.bmp").string());
    ASSERT_EQ(back.Width(), 320);
    ASSERT_EQ(back.Height(), 240);
    for (int y = 0; y < 240; ++y) ASSERT_EQ(back.ScanLine(y)[3 * (y % 320)], 200) << "row " << y;

    monitor.Settings().keep_pictures = false;
    Event(1, 1000);
    EXPECT_EQ(Files().size(), 2u);
}

TEST_F(Pictures, AFullDiskOrAnUnwritableFolderIsSaidAndTheNextWriteClearsIt) {
    monitor.Settings().keep_pictures = true;
    // This folder is never created, so the write has nowhere to go.
    monitor.Settings().folder = (dir / "gone").string();
    Event(1, 1000);
    EXPECT_EQ(monitor.Pictures().problem, PictureProblem::NoFolder);

    // A disk that fills part way: a file size limit stands in for it; the written part goes.
    monitor.Settings().folder = dir.string();
    // By default this signal ends the process when a write passes the limit; ignored, the write
    // fails with an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    // The picture's pixels alone take 320 x 240 x 3 = 230400 bytes, so 4096 cuts it off part way.
    // Only the soft limit drops, which lets the process raise it again.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    Event(1, 1000);
    // Put back before the results are checked, as the limit holds for every file the process
    // writes.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
    EXPECT_EQ(monitor.Pictures().problem, PictureProblem::DiskFull);
    // The message is built only when the check fails, and then there is a first name to show.
    EXPECT_TRUE(Files().empty()) << "a part-written picture was left: " << *Files().begin();

    // A read-only folder, as the file system says it (root is not stopped by permissions).
    pictures.UseWriter([](const std::string&, const std::uint8_t*, std::size_t) {
        return std::make_error_code(std::errc::read_only_file_system);
    });
    Event(2, 1000);
    EXPECT_EQ(monitor.Pictures().problem, PictureProblem::ReadOnly);
    // Three writes have failed by now, and none of them counts as kept.
    EXPECT_EQ(monitor.Pictures().kept, 0u);

    // With the real writer back, one good write must clear the problem and bring the count to 1.
    pictures.UseWriter(platform::ReplaceFileAtomically);
    Event(2, 1000);
    EXPECT_EQ(monitor.Pictures().problem, PictureProblem::None);
    EXPECT_EQ(monitor.Pictures().kept, 1u);
    EXPECT_EQ(Files().size(), 1u);
}

}  // namespace
}  // namespace activity
