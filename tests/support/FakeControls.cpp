/*
 * Simulates one camera in memory and hands out any number of control interfaces onto it. The
 * camera object, the openers and the opened interfaces hold the same state block through
 * shared_ptr, so it lives until the last of them is gone. Its single mutex guards everything in
 * it, which lets a test change the camera on one thread while another reads or writes its
 * controls. One condition variable carries the wake-ups: a drift or an unplugging ends a Wait(),
 * and a release lets a held Set() go on.
 */
#include "tests/support/FakeControls.h"

#include "platform/controls/ControlTexts.h"

#include <algorithm>

#include <linux/v4l2-controls.h>

namespace testing_support {

using platform::CameraControl;
using platform::ControlError;
using platform::ControlKind;
using platform::ControlState;

namespace {

// Leaves `inactive` alone, because it depends on the current values; List() works it out on every
// call.
CameraControl Make(std::uint32_t id, const char* name, ControlKind kind, std::int32_t minimum, std::int32_t maximum,
                   std::int32_t step, std::int32_t default_value, const char* group,
                   std::vector<platform::ControlMenuItem> menu = {}) {
    CameraControl control;
    control.id = id;
    control.name = name;
    control.kind = kind;
    control.minimum = minimum;
    control.maximum = maximum;
    control.step = step;
    control.default_value = default_value;
    control.group = group;
    control.menu = std::move(menu);
    return control;
}

// Each automatic switch with its manual value and the control it sets while on.
struct Cluster {
    std::uint32_t automatic;
    // Any other value counts as automatic. The three on/off switches are manual at 0, exposure at
    // V4L2_EXPOSURE_MANUAL.
    std::int32_t manual;
    std::uint32_t partner;
};
const Cluster kClusters[] = {
    {V4L2_CID_AUTOGAIN, 0, V4L2_CID_GAIN},
    {V4L2_CID_AUTO_WHITE_BALANCE, 0, V4L2_CID_WHITE_BALANCE_TEMPERATURE},
    {V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_MANUAL, V4L2_CID_EXPOSURE_ABSOLUTE},
    {V4L2_CID_FOCUS_AUTO, 0, V4L2_CID_FOCUS_ABSOLUTE},
};

}  // namespace

// The helpers here take no lock themselves: their callers already hold `m`, which is not
// recursive.
struct FakeCamera::Shared {
    std::mutex m;
    // Waiters with different conditions share this, so it is signalled with notify_all; notify_one
    // could wake the wrong one.
    std::condition_variable changed;
    std::vector<CameraControl> controls;
    std::map<std::uint32_t, std::int32_t> values;
    // The value each automatic control's partner was last set to by hand: a camera goes back
    // to it when its automatic control is switched off, whatever the automatic one had reached.
    std::map<std::uint32_t, std::int32_t> manual;
    bool present = true;
    bool stalled = false;
    bool stuck = false;
    int opens = 0;
    std::vector<ControlState> events;

    // Needs `controls` filled first. Copying the defaults to `manual` gives each partner a value
    // to go back to even if nobody has set it: the gain returns to 100.
    void Defaults() {
        values.clear();
        for (const CameraControl& control : controls) values[control.id] = control.default_value;
        manual = values;
    }
    // A partner is greyed while its switch is at anything but the manual value. With the defaults,
    // exposure is 3 and not manual, so the absolute exposure time is inactive. Controls that are
    // nobody's partner never are.
    bool Inactive(std::uint32_t id) const {
        for (const Cluster& cluster : kClusters) {
            if (cluster.partner == id) return values.at(cluster.automatic) != cluster.manual;
        }
        return false;
    }
    ControlState StateOf(std::uint32_t id) const { return {id, values.at(id), Inactive(id), false}; }
    void Check() const {
        // As a Video4Linux2 node whose device has gone says it.
        if (!present) throw ControlError(std::string("/dev/fake: ") + platform::kCameraGone + ": No such device", true);
    }
};

namespace {

class FakeControls final : public platform::CameraControls {
public:
    explicit FakeControls(std::shared_ptr<FakeCamera::Shared> shared) : shared_(std::move(shared)) {}

    std::vector<CameraControl> List() override {
        const std::lock_guard lock(shared_->m);
        shared_->Check();
        // A copy, so that the computed flags do not end up in the shared list.
        std::vector<CameraControl> controls = shared_->controls;
        for (CameraControl& control : controls) control.inactive = shared_->Inactive(control.id);
        return controls;
    }
    ControlState Get(std::uint32_t id) override {
        const std::lock_guard lock(shared_->m);
        shared_->Check();
        return shared_->StateOf(id);
    }
    // Queues no event: Wait() reports only what Drift() changed, not the writes made here.
    void Set(std::uint32_t id, std::int32_t value) override {
        std::unique_lock lock(shared_->m);
        shared_->Check();
        // Set under the lock before the wait. Only a stalled camera makes the wait give the mutex
        // up, so Stuck() can see true only while a write is really held.
        shared_->stuck = true;
        shared_->changed.notify_all();
        shared_->changed.wait(lock, [this] { return !shared_->stalled; });
        shared_->stuck = false;
        const auto control = std::find_if(shared_->controls.begin(), shared_->controls.end(),
                                          [id](const CameraControl& c) { return c.id == id; });
        if (control == shared_->controls.end()) throw ControlError("/dev/fake: Invalid argument", false);
        // Pressing a button stores nothing; its value stays at the default.
        if (control->kind == ControlKind::Button) return;
        // Read before the new value goes in, so that the loop below can tell a switch going to
        // manual from one that was there already.
        const std::int32_t was = shared_->values[id];
        // Out-of-range values are pulled in, not refused: 300 for the brightness is stored as 255.
        const std::int32_t now = std::clamp(value, control->minimum, control->maximum);
        shared_->values[id] = now;
        shared_->manual[id] = now;
        for (const Cluster& cluster : kClusters) {
            // Only the change from automatic to manual restores the partner. Say the gain was set
            // to 40 by hand and drifted to 180: switching the automatic gain from 1 to 0 brings
            // back 40, while writing 0 once more leaves the gain as it is.
            if (cluster.automatic == id && now == cluster.manual && was != cluster.manual) {
                shared_->values[cluster.partner] = shared_->manual[cluster.partner];
            }
        }
    }
    std::vector<ControlState> Wait(std::chrono::milliseconds timeout) override {
        std::unique_lock lock(shared_->m);
        // Unplugging also ends the wait, so that Check() throws at once instead of after the whole
        // timeout. When time runs out with no event, the result is empty.
        shared_->changed.wait_for(lock, timeout, [this] { return !shared_->events.empty() || !shared_->present; });
        shared_->Check();
        std::vector<ControlState> events;
        // Takes the whole queue, which all opened interfaces share: an event goes to whichever
        // Wait() gets there first.
        events.swap(shared_->events);
        return events;
    }

private:
    std::shared_ptr<FakeCamera::Shared> shared_;
};

}  // namespace

FakeCamera::FakeCamera() : shared_(std::make_shared<Shared>()) {
    // The range given below is 0 to 3, but only 1 and 3 have entries, so the menu has gaps and a
    // value is not an index into it.
    const std::vector<platform::ControlMenuItem> exposure = {{1, "Manual Mode"}, {3, "Aperture Priority Mode"}};
    const std::vector<platform::ControlMenuItem> power_line = {{0, "Disabled"}, {1, "50 Hz"}, {2, "60 Hz"}};
    const std::vector<platform::ControlMenuItem> zoom_steps = {{0, "1"}, {1, "2"}, {2, "4"}};
    const char* user = "User Controls";
    const char* camera = "Camera Controls";
    shared_->controls = {
        Make(V4L2_CID_BRIGHTNESS, "Brightness", ControlKind::Integer, 0, 255, 1, 128, user),
        Make(V4L2_CID_CONTRAST, "Contrast", ControlKind::Integer, 0, 255, 1, 128, user),
        Make(V4L2_CID_AUTO_WHITE_BALANCE, "White Balance, Automatic", ControlKind::Boolean, 0, 1, 1, 1, user),
        Make(V4L2_CID_AUTOGAIN, "Gain, Automatic", ControlKind::Boolean, 0, 1, 1, 1, user),
        Make(V4L2_CID_GAIN, "Gain", ControlKind::Integer, 0, 255, 1, 100, user),
        Make(V4L2_CID_POWER_LINE_FREQUENCY, "Power Line Frequency", ControlKind::Menu, 0, 2, 1, 1, user, power_line),
        Make(V4L2_CID_WHITE_BALANCE_TEMPERATURE, "White Balance Temperature", ControlKind::Integer, 2800, 6500, 10,
             4600, user),
        Make(V4L2_CID_EXPOSURE_AUTO, "Auto Exposure", ControlKind::Menu, 0, 3, 1, 3, camera, exposure),
        Make(V4L2_CID_EXPOSURE_ABSOLUTE, "Exposure Time, Absolute", ControlKind::Integer, 3, 2047, 1, 250, camera),
        Make(V4L2_CID_FOCUS_ABSOLUTE, "Focus, Absolute", ControlKind::Integer, 0, 250, 5, 0, camera),
        Make(V4L2_CID_FOCUS_AUTO, "Focus, Automatic Continuous", ControlKind::Boolean, 0, 1, 1, 1, camera),
        Make(V4L2_CID_ZOOM_CONTINUOUS, "Zoom Steps", ControlKind::IntegerMenu, 0, 2, 1, 0, camera, zoom_steps),
        Make(V4L2_CID_PAN_RESET, "Pan, Reset", ControlKind::Button, 0, 0, 0, 0, camera),
    };
    // Must follow the list, since the starting values are read from it.
    shared_->Defaults();
}

platform::ControlsOpener FakeCamera::Opener() {
    // Captures the state and not `this`, so the opener may outlive the camera object. The path is
    // ignored.
    return [shared = shared_](const std::string&) -> std::unique_ptr<platform::CameraControls> {
        const std::lock_guard lock(shared->m);
        // Comes before the count, so a failed opening on an unplugged camera is not counted.
        shared->Check();
        ++shared->opens;
        return std::make_unique<FakeControls>(shared);
    };
}

// Does not check for presence, so a test can read values while the camera is unplugged. An unknown
// id throws std::out_of_range.
std::int32_t FakeCamera::Value(std::uint32_t id) {
    const std::lock_guard lock(shared_->m);
    return shared_->values.at(id);
}

void FakeCamera::Drift(std::uint32_t id, std::int32_t value) {
    const std::lock_guard lock(shared_->m);
    // Leaves `manual` untouched, which is what lets Set() go back to the hand-set value later. It
    // is stored before the event is made, as StateOf() reads it from here.
    shared_->values[id] = value;
    shared_->events.push_back(shared_->StateOf(id));
    shared_->changed.notify_all();
}

void FakeCamera::Unplug() {
    const std::lock_guard lock(shared_->m);
    shared_->present = false;
    // Wakes a Wait() only; a write held by a stall stays held until Release().
    shared_->changed.notify_all();
}

// Interfaces opened before the unplugging work again too, as they look at the same state. Hand-set
// values are forgotten along with the current ones.
void FakeCamera::Plug() {
    const std::lock_guard lock(shared_->m);
    shared_->present = true;
    shared_->Defaults();
}

// Holds writes only. Reads and Wait() carry on, because a held write gives up the mutex while it
// waits.
void FakeCamera::Stall() {
    const std::lock_guard lock(shared_->m);
    shared_->stalled = true;
}

void FakeCamera::Release() {
    const std::lock_guard lock(shared_->m);
    shared_->stalled = false;
    shared_->changed.notify_all();
}

bool FakeCamera::Stuck() {
    const std::lock_guard lock(shared_->m);
    return shared_->stuck;
}

int FakeCamera::Opens() {
    const std::lock_guard lock(shared_->m);
    return shared_->opens;
}

// The list as built, without the `inactive` flags that List() works out.
std::vector<CameraControl> FakeCamera::Controls() {
    const std::lock_guard lock(shared_->m);
    return shared_->controls;
}

}  // namespace testing_support
