/*
 * Starts Xvfb as a child, learns from a pipe which display number it took, and points this
 * process's environment at it. Clients must therefore connect after construction. The destructor
 * ends the server and reaps it.
 */
#include "tests/support/XvfbDisplay.h"

#include <poll.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace testing_support {

XvfbDisplay::XvfbDisplay(int depth, bool shared_memory) {
    int fds[2];
    // A plain pipe without close-on-exec: the server has to inherit the write end, whose number it
    // gets after -displayfd.
    if (pipe(fds) != 0) throw std::runtime_error("no pipe for Xvfb");
    const std::string fd_text = std::to_string(fds[1]);
    const std::string screen = "1024x768x" + std::to_string(depth);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd_text, "-screen", "0", screen, "-nolisten", "tcp"};
    if (!shared_memory) args.insert(args.end(), {"-extension", "MIT-SHM"});
    // Built before the fork, so that the child need not allocate memory between fork and exec.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // The server goes with the test, however the test ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no signal would ever come; a changed parent
        // id shows that.
        if (getppid() != parent) _exit(1);
        close(fds[0]);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDERR_FILENO);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    // With the parent's write end closed, a server that exits early ends the pipe, and the loop
    // below stops instead of waiting out its time.
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        throw std::runtime_error("Xvfb could not be started (scripts/setup.sh installs it)");
    }
    // The server writes its display number once it listens.
    std::string number;
    pollfd watch{fds[0], POLLIN, 0};
    // At most 100 rounds of up to 100 ms, so 10 s in all. The number may arrive in pieces and is
    // complete only with its newline.
    for (int waited_ms = 0; waited_ms < 10000 && number.find('\n') == std::string::npos; waited_ms += 100) {
        if (poll(&watch, 1, 100) > 0) {
            char buffer[16];
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            number.append(buffer, static_cast<std::size_t>(n));
        }
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        // The destructor does not run when the constructor throws, so the child is ended and
        // reaped here.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        throw std::runtime_error("Xvfb did not answer within 10 s");
    }
    // "99\n" becomes ":99".
    name_ = ":" + number.substr(0, number.find('\n'));
    setenv("DISPLAY", name_.c_str(), 1);
    // Toolkits may prefer Wayland over DISPLAY when this is set, and XAUTHORITY would name
    // credentials for a different display.
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("XAUTHORITY");
}

XvfbDisplay::~XvfbDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

}  // namespace testing_support
