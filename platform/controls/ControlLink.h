#pragma once
// One camera's controls, reached on a thread of its own: a write to a stalled camera, or a
// node that takes its time to open, holds up that thread and nothing else.
//
// Does: open the camera's controls (again and again while the camera is away, each time
// setting the values kept for it first), run the writes it is given in order (a run of writes
// to one control, as a slider dragged, collapses into the last), hold the picture still and
// let go, and report what the camera says: its controls and their values, the changes the
// driver makes, a camera gone or a write refused.
// Does not: wait for its thread, which goes to the reaper when the link goes; or keep values
// across links (CameraControlsHub does).

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/controls/CameraControls.h"
#include "platform/controls/HoldStill.h"
#include "platform/core/ThreadReaper.h"

namespace platform {

// How long a camera that has gone is left before its node is opened again.
inline constexpr std::chrono::milliseconds kControlsRetry{1000};
// How long the link's thread waits for the driver's news before it looks at its queue again.
inline constexpr std::chrono::milliseconds kControlsWatch{100};

struct ControlReport {
    enum class What {
        Listed,   // controls and states: the camera's controls, now open
        Changed,  // states: values or flags that changed
        Lost,     // problem: the controls cannot be reached
        Refused,  // problem: a write the camera refused
        Held,     // writes: what holding set; automatic: what the switches were
    } what = What::Changed;
    std::vector<CameraControl> controls;
    std::vector<ControlState> states;
    std::string problem;
    std::vector<ControlWrite> writes;
    std::map<std::uint32_t, std::int32_t> automatic;
};

class ControlLink {
public:
    // `report` runs on the link's thread; it hands the report over to whoever listens.
    // `kept`: the values to set each time the controls are opened.
    ControlLink(std::string location, ControlsOpener opener, std::function<void(ControlReport)> report,
                std::map<std::uint32_t, std::int32_t> kept, ThreadReaper& reaper,
                std::chrono::milliseconds retry = kControlsRetry);
    // Tells the thread to finish once it has made the writes given so far, and hands it to the
    // reaper; never waits.
    ~ControlLink();
    ControlLink(const ControlLink&) = delete;
    ControlLink& operator=(const ControlLink&) = delete;

    // Writes in order, and keeps each value for the next opening.
    void Write(const std::vector<ControlWrite>& writes);
    // Sets the kept values again, as at an opening.
    void SetKept();
    // Switches every automatic control to manual at its current value (reported as Held).
    void Hold();

    struct State;  // shared with the link's thread

private:
    std::shared_ptr<State> state_;
};

}  // namespace platform
