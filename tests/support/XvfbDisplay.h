#pragma once
// A virtual X display of our own for a test run: Xvfb started on a free display number at the
// given depth, DISPLAY pointed at it, and the server ended with the object. Without shared
// memory the server is one that a remote client sees: no MIT-SHM.

#include <string>
#include <sys/types.h>

namespace testing_support {

class XvfbDisplay {
public:
    // Throws std::runtime_error when no server answers within 10 s.
    explicit XvfbDisplay(int depth, bool shared_memory = true);
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    const std::string& Name() const { return name_; }
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

}  // namespace testing_support
