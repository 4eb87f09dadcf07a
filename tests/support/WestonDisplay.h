#pragma once
// A Wayland compositor of our own for a test run: weston on its headless backend, drawing with
// pixman (the headless backend's default renderer draws nothing, and nothing could be read back),
// in a runtime folder of its own; WAYLAND_DISPLAY and XDG_RUNTIME_DIR pointed at it, DISPLAY
// unset, and the compositor ended with the object.

#include <QImage>
#include <string>
#include <sys/types.h>

namespace testing_support {

class WestonDisplay {
public:
    // Throws std::runtime_error when weston does not listen within 10 s.
    WestonDisplay();
    ~WestonDisplay();
    WestonDisplay(const WestonDisplay&) = delete;
    WestonDisplay& operator=(const WestonDisplay&) = delete;

    pid_t Pid() const { return pid_; }
    // The whole output as the compositor shows it now (weston-screenshooter); null on failure.
    QImage Screenshot() const;

private:
    pid_t pid_ = -1;
    std::string runtime_dir_;
};

}  // namespace testing_support
