/*
 * Runs a server as a child process with its stdout on a pipe. A reader thread cuts the output into
 * lines, stores them under the mutex and wakes whoever waits. Start() returns once the child has
 * announced its port, and Kill() ends the child before it joins the reader. Lines are kept across
 * restarts, so counts cover all runs.
 */
#include "tests/support/TestServer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

extern char** environ;

namespace testing_support {

TestServer::TestServer(std::string program, std::vector<std::string> options)
    : program_(std::move(program)), options_(std::move(options)) {}

TestServer::~TestServer() { Kill(); }

bool TestServer::Start(std::chrono::milliseconds limit) {
    if (pid_ > 0) return true;
    int ends[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy that dup2 puts on its stdout
    // does not carry the flag and stays open.
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    // The port is 0 before the first successful start, which lets the system choose; later starts
    // ask for the port learned then.
    std::vector<std::string> args = {program_, "--port", std::to_string(port_)};
    args.insert(args.end(), options_.begin(), options_.end());
    std::vector<char*> argv;
    // These pointers lead into args, which must stay unchanged until the spawn.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    const int spawned = posix_spawn(&pid_, program_.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // If the parent kept this write end, the reader would never see the end of the pipe and the
    // join in Kill() would hang.
    close(ends[1]);
    if (spawned != 0) {
        // Keeps Kill() from signalling a process that was never started.
        pid_ = -1;
        close(ends[0]);
        return false;
    }
    std::size_t first_line = 0;
    {
        const std::lock_guard lock(m_);
        // Earlier runs left their own "listening" lines; with 7 lines stored, the search begins at
        // index 7.
        first_line = lines_.size();
    }
    reader_ = std::thread(&TestServer::ReadLines, this, ends[0]);
    std::unique_lock lock(m_);
    const std::string word = "listening ";
    int listening = 0;
    changed_.wait_for(lock, limit, [&] {
        for (std::size_t i = first_line; i < lines_.size(); ++i) {
            if (lines_[i].rfind(word, 0) == 0) {
                listening = std::stoi(lines_[i].substr(word.size()));
                return true;
            }
        }
        return false;
    });
    lock.unlock();
    // Zero means that no announcement came in time. Another port than before also fails, since
    // clients would still look for the server at the old one.
    if (listening == 0 || (port_ != 0 && listening != port_)) {
        Kill();
        return false;
    }
    port_ = listening;
    return true;
}

void TestServer::Kill() {
    if (pid_ > 0) {
        // SIGKILL also ends a stopped process, so this works after Stall() without Resume().
        kill(pid_, SIGKILL);
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
    // The pipe closes with the process, which ends the reader.
    if (reader_.joinable()) reader_.join();
}

void TestServer::SetOptions(std::vector<std::string> options) { options_ = std::move(options); }

void TestServer::Stall() {
    if (pid_ > 0) kill(pid_, SIGSTOP);
}

void TestServer::Resume() {
    if (pid_ > 0) kill(pid_, SIGCONT);
}

void TestServer::ReadLines(int fd) {
    std::string pending;
    char buffer[256];
    while (true) {
        // A read may end in the middle of a line: "conn" followed by "ection 1\nses" stores
        // "connection 1" and keeps "ses" pending.
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t end = 0;
        while ((end = pending.find('\n')) != std::string::npos) {
            {
                const std::lock_guard lock(m_);
                lines_.push_back(pending.substr(0, end));
            }
            changed_.notify_all();
            pending.erase(0, end + 1);
        }
    }
    close(fd);
}

int TestServer::Count(const std::string& word) const {
    const std::lock_guard lock(m_);
    int count = 0;
    for (const std::string& line : lines_) {
        if (line.rfind(word, 0) == 0) ++count;
    }
    return count;
}

bool TestServer::WaitForCount(const std::string& word, int at_least,
                              std::chrono::milliseconds limit) {
    // One fixed deadline for the whole wait, so that unrelated lines waking it do not extend the
    // limit.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::unique_lock lock(m_);
    while (true) {
        int count = 0;
        for (const std::string& line : lines_) {
            if (line.rfind(word, 0) == 0) ++count;
        }
        if (count >= at_least) return true;
        if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) return false;
    }
}

std::vector<std::string> TestServer::Lines() const {
    const std::lock_guard lock(m_);
    return lines_;
}

}  // namespace testing_support
