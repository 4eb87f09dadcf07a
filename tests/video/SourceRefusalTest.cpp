// Which choices may become a source: network cameras by rtsp, rtsps, http or https URL of
// bounded length, video files that are regular files; and that a refused one, however it
// comes, never reaches GStreamer and never has a FIFO opened.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/video/GstInit.h"
#include "platform/video/GstSource.h"
#include "platform/video/SourceChoice.h"
#include "platform/video/SourceRefusal.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Kind = SourceChoice::Kind;
using namespace std::chrono_literals;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

SourceChoice Choice(Kind kind, std::string location) {
    SourceChoice choice;
    choice.kind = kind;
    choice.location = std::move(location);
    return choice;
}

struct RuleRow {
    int line;
    Kind kind;
    std::string location;
    FileKind at_location;
    std::string refusal;  // a part of the reason; empty: accepted
};

TEST(SourceRefusal, OnlyCameraUrlsAndRegularFilesBecomeSources) {
    const std::string scheme_words = "begins with rtsp://, rtsps://, http:// or https://";
    const std::string longest = "rtsp://127.0.0.1/" + std::string(kMaxUrlLength - 17, 'a');
    const RuleRow rows[] = {
        {__LINE__, Kind::Url, "rtsp://127.0.0.1:8554/live", FileKind::Missing, ""},
        {__LINE__, Kind::Url, "rtsps://127.0.0.1/live", FileKind::Missing, ""},
        {__LINE__, Kind::Url, "http://127.0.0.1/video.mjpg", FileKind::Missing, ""},
        {__LINE__, Kind::Url, "https://127.0.0.1/video.mjpg", FileKind::Missing, ""},
        {__LINE__, Kind::Url, "RTSP://127.0.0.1/live", FileKind::Missing, ""},
        {__LINE__, Kind::Url, "HtTpS://127.0.0.1/x", FileKind::Missing, ""},
        {__LINE__, Kind::Url, "rtsp://admin:p@ss w0rd@127.0.0.1/live", FileKind::Missing, ""},
        // What lies at a URL's "location" on disk does not matter.
        {__LINE__, Kind::Url, "http://127.0.0.1/", FileKind::Fifo, ""},
        {__LINE__, Kind::Url, longest, FileKind::Missing, ""},
        {__LINE__, Kind::Url, longest + "a", FileKind::Missing, "too long: 2049 characters, at most 2048"},
        {__LINE__, Kind::Url, "rtsp://127.0.0.1/" + std::string(100000, 'a'), FileKind::Missing, "too long"},
        {__LINE__, Kind::Url, "udp://127.0.0.1:5000", FileKind::Missing, scheme_words},
        {__LINE__, Kind::Url, "file:///etc/passwd", FileKind::Regular, scheme_words},
        {__LINE__, Kind::Url, "ftp://127.0.0.1/clip.avi", FileKind::Missing, scheme_words},
        {__LINE__, Kind::Url, "javascript:alert('rtsp://127.0.0.1/')", FileKind::Missing, scheme_words},
        {__LINE__, Kind::Url, "rtspx://127.0.0.1/live", FileKind::Missing, scheme_words},
        {__LINE__, Kind::Url, "rtsp:127.0.0.1/live", FileKind::Missing, scheme_words},
        {__LINE__, Kind::Url, "127.0.0.1:8554/live", FileKind::Missing, scheme_words},
        {__LINE__, Kind::Url, " rtsp://127.0.0.1/live", FileKind::Missing, scheme_words},
        {__LINE__, Kind::Url, "rtsp:///live", FileKind::Missing, "names no camera"},
        {__LINE__, Kind::Url, "http://", FileKind::Missing, "names no camera"},
        {__LINE__, Kind::Url, "http://127.0.0.1/\r\nX-Injected: 1", FileKind::Missing, "control character"},
        {__LINE__, Kind::Url, "", FileKind::Missing, "No URL"},
        {__LINE__, Kind::File, "/videos/yard.mkv", FileKind::Regular, ""},
        // Not there yet: its source says so and looks again.
        {__LINE__, Kind::File, "/videos/yard.mkv", FileKind::Missing, ""},
        {__LINE__, Kind::File, "/tmp/pipe", FileKind::Fifo, "named pipe (FIFO), not a video file"},
        {__LINE__, Kind::File, "/dev/video0", FileKind::Device, "a device, not a video file"},
        {__LINE__, Kind::File, "/videos", FileKind::Directory, "a folder, not a video file"},
        {__LINE__, Kind::File, "/run/x.sock", FileKind::Socket, "a socket, not a video file"},
        {__LINE__, Kind::File, "", FileKind::Missing, "No file"},
        {__LINE__, Kind::Camera, "/dev/video0", FileKind::Device, ""},
        {__LINE__, Kind::Camera, "/dev/v4l/by-id/usb-cam", FileKind::Missing, ""},
        {__LINE__, Kind::Camera, "/tmp/pipe", FileKind::Fifo, "not a camera"},
        {__LINE__, Kind::Camera, "/videos/yard.mkv", FileKind::Regular, "not a camera"},
        {__LINE__, Kind::TestScene, "", FileKind::Missing, ""},
    };
    for (const RuleRow& row : rows) {
        SCOPED_TRACE("row at line " + std::to_string(row.line));
        const std::string refusal = SourceRefusal(Choice(row.kind, row.location), row.at_location);
        if (row.refusal.empty()) {
            EXPECT_EQ(refusal, "");
        } else {
            EXPECT_TRUE(Contains(refusal, row.refusal)) << refusal;
            EXPECT_LT(refusal.size(), 200u) << "a reason quotes what it refuses";
        }
    }
}

// A folder of its own holding one of each kind of thing a path can name.
class FileKinds : public ::testing::Test {
protected:
    FileKinds() {
        std::string pattern = (fs::temp_directory_path() / "changecam-kinds-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data()) ? pattern : "";
        std::ofstream(Path("clip.avi")) << "RIFF";
        fs::create_directory(Path("folder"));
        fifo_ok_ = ::mkfifo(Path("pipe").c_str(), 0600) == 0;
        fs::create_symlink(Path("pipe"), Path("link-to-pipe"));
    }
    ~FileKinds() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    // Whether anything has the FIFO open for reading, or waits in open() to read it: a writer
    // that does not wait is refused exactly when nobody does.
    bool SomeoneOpenedThePipe() const {
        const int fd = ::open(Path("pipe").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
        return fd >= 0 || errno != ENXIO;
    }

    std::string dir_;
    bool fifo_ok_ = false;
};

TEST_F(FileKinds, AreToldWithoutOpeningAnything) {
    ASSERT_FALSE(dir_.empty());
    ASSERT_TRUE(fifo_ok_);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socket_path = Path("camera.sock");
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    socket_path.copy(address.sun_path, socket_path.size());
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    const std::pair<std::string, FileKind> rows[] = {
        {Path("clip.avi"), FileKind::Regular},     {Path("folder"), FileKind::Directory},
        {Path("pipe"), FileKind::Fifo},            {Path("link-to-pipe"), FileKind::Fifo},
        {"/dev/null", FileKind::Device},           {socket_path, FileKind::Socket},
        {Path("no-such-clip.avi"), FileKind::Missing}, {"", FileKind::Missing},
    };
    for (const auto& [path, kind] : rows) {
        SCOPED_TRACE(path);
        EXPECT_EQ(KindOfFile(path), kind);
    }
    ::close(listener);
    EXPECT_FALSE(SomeoneOpenedThePipe());
}

bool WaitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return done();
}

// A FIFO chosen as a video file, or one put where the chosen file was: the source says why it
// shows nothing, and nobody ever waits in open() for a writer that never comes.
TEST_F(FileKinds, AFifoIsNeverOpenedAsAVideoFile) {
    ASSERT_TRUE(fifo_ok_);
    EnsureGstInitialized();
    std::int64_t now = 5000;
    const auto clock = [&now] { return now; };
    for (const std::string name : {"pipe", "link-to-pipe"}) {
        SCOPED_TRACE(name);
        const auto made = MakeSource(Choice(Kind::File, Path(name)), 0, clock);
        made->Start();
        now += 1500;
        const SourceStatus status = made->Status();
        EXPECT_FALSE(status.live);
        EXPECT_TRUE(Contains(status.problem, "named pipe (FIFO)")) << status.problem;
        EXPECT_EQ(status.ms_since_last_frame, 1500);
        EXPECT_EQ(made->Latest(), nullptr);
        EXPECT_FALSE(SomeoneOpenedThePipe());
        made->Stop();
    }

    // Past the choice: a pipeline built for the path, as at every retry.
    PipelineSpec order;
    order.input = PipelineSpec::Input::File;
    order.location = Path("pipe");
    GstSource source(order, "yard", clock);
    source.Start();
    SourceStatus status;
    EXPECT_TRUE(WaitFor([&] {
        status = source.Status();
        return Contains(status.problem, "named pipe");
    })) << status.problem;
    EXPECT_FALSE(SomeoneOpenedThePipe());
    source.Stop();
}

TEST(SourceRefusal, ARefusedUrlNeverBecomesAPipeline) {
    std::int64_t now = 0;
    for (const std::string& url : {std::string("udp://127.0.0.1:5000"), std::string("file:///etc/passwd"),
                                    "rtsp://127.0.0.1/" + std::string(5000, 'x')}) {
        SCOPED_TRACE(url.substr(0, 40));
        SourceChoice choice = Choice(Kind::Url, url);
        choice.label = "Gate camera";
        const auto source = MakeSource(choice, 0, [&now] { return now; });
        EXPECT_EQ(dynamic_cast<GstSource*>(source.get()), nullptr) << "handed to GStreamer";
        source->Start();
        now += 250;
        const SourceStatus status = source->Status();
        EXPECT_FALSE(status.live);
        EXPECT_EQ(status.problem, UrlRefusal(url));
        EXPECT_EQ(source->Description(), "Gate camera");
        EXPECT_EQ(source->Latest(), nullptr);
    }
}

}  // namespace
}  // namespace platform
