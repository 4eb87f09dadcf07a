#pragma once
// A server program of the tests' own (tests/servers/), run as a child process on a loopback
// port. It says on stdout, one line each, when it listens and what clients do; the tests
// count those lines. Every wait here is bounded.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class TestServer {
public:
    // program: the server's path; options: its arguments except --port.
    TestServer(std::string program, std::vector<std::string> options);
    ~TestServer();  // kills it
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Starts it: the first time on a port the system chooses, after Kill() on the port it
    // had, so that clients find it where it was. False when it did not listen in time.
    bool Start(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Ends it at once; its connections close.
    void Kill();
    // The options of the next Start(): a server gone wrong comes back good on the same port.
    void SetOptions(std::vector<std::string> options);
    // Freezes it: its connections stay open and nothing on them answers.
    void Stall();
    void Resume();

    int port() const { return port_; }

    // How many lines so far, over all runs, start with word ("connection", "session", ...).
    int Count(const std::string& word) const;
    bool WaitForCount(const std::string& word, int at_least, std::chrono::milliseconds limit);
    std::vector<std::string> Lines() const;

private:
    void ReadLines(int fd);

    std::string program_;
    std::vector<std::string> options_;
    int port_ = 0;
    pid_t pid_ = -1;
    std::thread reader_;
    mutable std::mutex m_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;  // guarded by m_
};

}  // namespace testing_support
