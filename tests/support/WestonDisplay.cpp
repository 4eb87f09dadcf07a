/*
 * Runs a headless Weston compositor as a child process and points this process's environment at
 * it, so that clients connecting later find it. The constructor returns once the socket exists, or
 * throws. Screenshots come from a second, short-lived child that writes a PNG file, and the
 * destructor stops the compositor before deleting its folder.
 */
#include "tests/support/WestonDisplay.h"

#include <QDir>
#include <QFileInfo>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

namespace testing_support {

namespace {
constexpr const char* kSocket = "changecam-test";

// Starts the program in `folder` with stdout and stderr to /dev/null; ended with the test.
pid_t Start(std::vector<std::string> args, const std::string& folder) {
    std::vector<char*> argv;
    // The pointers lead into `args`, which must stay unchanged until execvp; the list ends in
    // null, as execvp requires.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The death signal covers only a parent that dies after prctl. If it died earlier, the
        // child already has another parent and leaves here.
        if (getppid() != parent) _exit(1);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
        execvp(argv[0], argv.data());
        // _exit skips the exit handlers and stream buffers the child inherited, which belong to
        // the parent.
        _exit(127);
    }
    return pid;
}
}  // namespace

WestonDisplay::WestonDisplay() {
    char folder[] = "/tmp/changecam-weston.XXXXXX";
    if (!mkdtemp(folder)) throw std::runtime_error("no runtime folder for weston");
    runtime_dir_ = folder;
    chmod(folder, 0700);
    // Set before the start because the child inherits it and puts its socket there.
    setenv("XDG_RUNTIME_DIR", folder, 1);
    pid_ = Start({"weston", "--backend=headless-backend.so", "--use-pixman", "--debug", "--idle-time=0",
                  "--width=1024", "--height=768", std::string("--socket=") + kSocket},
                 "");
    if (pid_ < 0) throw std::runtime_error("weston could not be started (scripts/setup.sh installs it)");
    const std::string socket = runtime_dir_ + "/" + kSocket;
    for (int waited_ms = 0; waited_ms < 10000; waited_ms += 50) {
        struct stat st {};
        if (stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
            setenv("WAYLAND_DISPLAY", kSocket, 1);
            // Without an X display to fall back on, clients that could use either take Wayland.
            unsetenv("DISPLAY");
            // The desktop shell's panel and background come up after the socket.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            return;
        }
        // Ends the wait early if Weston has exited, for instance with 127 because it is not
        // installed.
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    throw std::runtime_error("weston did not listen within 10 s");
}

WestonDisplay::~WestonDisplay() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // Waits for the exit, so that Weston is no longer using the folder when it is removed.
        waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(runtime_dir_, ignored);
}

// Gives a null image when the tool cannot be started, takes longer than 5 s or leaves no readable
// PNG.
QImage WestonDisplay::Screenshot() const {
    const std::string folder = runtime_dir_ + "/shots";
    std::filesystem::create_directories(folder);
    const pid_t shooter = Start({"weston-screenshooter"}, folder);
    if (shooter < 0) return {};
    int status = 0;
    for (int waited_ms = 0; waited_ms < 5000; waited_ms += 10) {
        if (waitpid(shooter, &status, WNOHANG) == shooter) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // True only in the last round, at 4990 + 10; a tool that finished has left the loop above.
        if (waited_ms + 10 >= 5000) {
            kill(shooter, SIGKILL);
            waitpid(shooter, nullptr, 0);
            return {};
        }
    }
    QImage shot;
    for (const QFileInfo& file : QDir(QString::fromStdString(folder)).entryInfoList({QStringLiteral("*.png")}, QDir::Files)) {
        if (shot.isNull()) shot.load(file.absoluteFilePath());
        // Every PNG goes, read or not, so the next call cannot pick up an old picture.
        QFile::remove(file.absoluteFilePath());
    }
    return shot.convertToFormat(QImage::Format_RGB32);
}

}  // namespace testing_support
