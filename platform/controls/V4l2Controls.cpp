/*
 * Lists, reads, sets and watches a camera's controls through ioctl calls on one file descriptor,
 * which the object owns and closes. List walks the driver's controls and subscribes to change
 * events for those it returns, so it has to run before Wait can report changes. Get and Set each
 * deal with one control by its id. Failures that are not tolerated on the spot leave as
 * ControlError, with a flag that says whether the device itself has gone.
 */
#include "platform/controls/V4l2Controls.h"

#include <cerrno>
#include <cstring>
#include <map>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/controls/ControlTexts.h"

namespace platform {

namespace {

// Errors that say the device itself has gone, rather than that it refused this one call.
bool GoneError(int error) { return error == ENODEV || error == ENXIO || error == EIO || error == EBADF; }

ControlError Failure(const std::string& what, int error) {
    return ControlError(what + ": " + std::strerror(error), GoneError(error));
}

// A signal can interrupt a call before it has done its work, so EINTR means try again. After any
// other failure errno is left for the caller to judge.
int Ioctl(int fd, unsigned long request, void* argument) {
    int result;
    do {
        result = ::ioctl(fd, request, argument);
    } while (result < 0 && errno == EINTR);
    return result;
}

std::string Name(const char* text, std::size_t size) { return std::string(text, strnlen(text, size)); }

class V4l2Controls final : public CameraControls {
public:
    V4l2Controls(int fd, std::string device) : fd_(fd), device_(std::move(device)) {}
    ~V4l2Controls() override { ::close(fd_); }
    V4l2Controls(const V4l2Controls&) = delete;
    V4l2Controls& operator=(const V4l2Controls&) = delete;

    std::vector<CameraControl> List() override;
    ControlState Get(std::uint32_t id) override;
    void Set(std::uint32_t id, std::int32_t value) override;
    std::vector<ControlState> Wait(std::chrono::milliseconds timeout) override;

private:
    std::vector<ControlMenuItem> Menu(const v4l2_query_ext_ctrl& query);
    void Subscribe(std::uint32_t id);

    int fd_;
    std::string device_;
};

// Each query asks for the next control above the id given, starting from zero. Ids rise, so a
// class's own entry arrives before its members and its name is ready in the map: class entry
// 0x00980001 and brightness 0x00980900 both reduce to the key 0x00980000.
std::vector<CameraControl> V4l2Controls::List() {
    std::vector<CameraControl> controls;
    std::map<std::uint32_t, std::string> classes;
    v4l2_query_ext_ctrl query{};
    query.id = V4L2_CTRL_FLAG_NEXT_CTRL | V4L2_CTRL_FLAG_NEXT_COMPOUND;
    while (Ioctl(fd_, VIDIOC_QUERY_EXT_CTRL, &query) == 0) {
        const std::uint32_t id = query.id;
        const std::string name = Name(query.name, sizeof query.name);
        CameraControl control;
        bool shown = !(query.flags & V4L2_CTRL_FLAG_DISABLED);
        switch (query.type) {
            case V4L2_CTRL_TYPE_INTEGER:
                control.kind = ControlKind::Integer;
                break;
            case V4L2_CTRL_TYPE_BOOLEAN:
                control.kind = ControlKind::Boolean;
                break;
            case V4L2_CTRL_TYPE_MENU:
                control.kind = ControlKind::Menu;
                break;
            case V4L2_CTRL_TYPE_INTEGER_MENU:
                control.kind = ControlKind::IntegerMenu;
                break;
            case V4L2_CTRL_TYPE_BUTTON:
                control.kind = ControlKind::Button;
                break;
            case V4L2_CTRL_TYPE_CTRL_CLASS:
                classes[V4L2_CTRL_ID2CLASS(id)] = name;
                shown = false;
                break;
            default:
                // 64-bit integers, strings, bit masks and compound controls (arrays, areas,
                // codec parameters) are not what one tunes a picture with.
                shown = false;
                break;
        }
        // Arrays are not one value; integers wider than 32 bits do not fit a slider.
        if (query.nr_of_dims > 0 || query.elems != 1) shown = false;
        if (query.minimum < INT32_MIN || query.maximum > INT32_MAX) shown = false;
        if (shown) {
            control.id = id;
            control.name = name;
            control.minimum = static_cast<std::int32_t>(query.minimum);
            control.maximum = static_cast<std::int32_t>(query.maximum);
            // The step arrives as an unsigned 64-bit number; zero, or one too large for 32 bits,
            // becomes 1, so a returned control has a positive step.
            control.step = query.step > 0 && query.step <= INT32_MAX ? static_cast<std::int32_t>(query.step) : 1;
            control.default_value = static_cast<std::int32_t>(query.default_value);
            control.inactive = (query.flags & V4L2_CTRL_FLAG_INACTIVE) != 0;
            // A grabbed control is locked for the moment, for instance while streaming, and counts
            // as read-only. Get and Wait apply the same test, so the answer can change later.
            control.read_only = (query.flags & (V4L2_CTRL_FLAG_READ_ONLY | V4L2_CTRL_FLAG_GRABBED)) != 0;
            if (control.kind == ControlKind::Menu || control.kind == ControlKind::IntegerMenu) {
                control.menu = Menu(query);
            }
            const auto cls = classes.find(V4L2_CTRL_ID2CLASS(id));
            control.group = cls != classes.end() ? cls->second : kUnclassedControls;
            controls.push_back(std::move(control));
            Subscribe(id);
        }
        // The driver has overwritten the id with the one it found. Without the flags the next
        // query would return this same control, and the loop would not end.
        query.id = id | V4L2_CTRL_FLAG_NEXT_CTRL | V4L2_CTRL_FLAG_NEXT_COMPOUND;
    }
    // EINVAL is how the driver says there are no further controls; a device with none at all gives
    // an empty list.
    if (errno != EINVAL) throw Failure(device_ + ": " + kControlsUnlisted, errno);
    return controls;
}

std::vector<ControlMenuItem> V4l2Controls::Menu(const v4l2_query_ext_ctrl& query) {
    std::vector<ControlMenuItem> items;
    // List calls this only when both bounds fit in 32 bits, and the 64-bit index can step past the
    // largest of them without overflowing.
    for (std::int64_t index = query.minimum; index <= query.maximum; ++index) {
        v4l2_querymenu item{};
        item.id = query.id;
        item.index = static_cast<std::uint32_t>(index);
        // A menu may leave out items in its range: those answer EINVAL.
        if (Ioctl(fd_, VIDIOC_QUERYMENU, &item) != 0) continue;
        ControlMenuItem entry;
        entry.index = static_cast<std::int32_t>(index);
        entry.name = query.type == V4L2_CTRL_TYPE_INTEGER_MENU ? std::to_string(item.value)
                                                               : Name(reinterpret_cast<const char*>(item.name),
                                                                      sizeof item.name);
        items.push_back(std::move(entry));
    }
    return items;
}

void V4l2Controls::Subscribe(std::uint32_t id) {
    v4l2_event_subscription subscription{};
    subscription.type = V4L2_EVENT_CTRL;
    subscription.id = id;
    // A driver without control events is still worth its controls: changes it makes are then
    // seen when the dialog opens again.
    Ioctl(fd_, VIDIOC_SUBSCRIBE_EVENT, &subscription);
}

// Reads the value first and the flags second. EACCES or EINVAL on the value leaves it at its
// default; an id the device does not know also gets EINVAL there, and is then caught by the flags
// query, which throws.
ControlState V4l2Controls::Get(std::uint32_t id) {
    v4l2_ext_control control{};
    control.id = id;
    v4l2_ext_controls controls{};
    controls.which = V4L2_CTRL_WHICH_CUR_VAL;
    controls.count = 1;
    controls.controls = &control;
    ControlState state;
    state.id = id;
    // Buttons and write-only controls have no value to read.
    if (Ioctl(fd_, VIDIOC_G_EXT_CTRLS, &controls) == 0) {
        state.value = control.value;
    } else if (errno != EACCES && errno != EINVAL) {
        throw Failure(device_ + ": " + kControlUnread, errno);
    }
    v4l2_query_ext_ctrl query{};
    query.id = id;
    if (Ioctl(fd_, VIDIOC_QUERY_EXT_CTRL, &query) != 0) throw Failure(device_ + ": " + kControlUnread, errno);
    state.inactive = (query.flags & V4L2_CTRL_FLAG_INACTIVE) != 0;
    state.read_only = (query.flags & (V4L2_CTRL_FLAG_READ_ONLY | V4L2_CTRL_FLAG_GRABBED)) != 0;
    return state;
}

// The driver may round or clamp the value, and the outcome is not passed back, so a caller that
// needs it asks Get.
void V4l2Controls::Set(std::uint32_t id, std::int32_t value) {
    v4l2_ext_control control{};
    control.id = id;
    control.value = value;
    v4l2_ext_controls controls{};
    controls.which = V4L2_CTRL_WHICH_CUR_VAL;
    controls.count = 1;
    controls.controls = &control;
    if (Ioctl(fd_, VIDIOC_S_EXT_CTRLS, &controls) != 0) throw Failure(device_ + ": " + kControlUnset, errno);
}

// POLLPRI is how V4L2 signals waiting events. A timeout and an interrupting signal both give an
// empty list, so an empty result can come before the time is up.
std::vector<ControlState> V4l2Controls::Wait(std::chrono::milliseconds timeout) {
    std::vector<ControlState> changes;
    pollfd waiting{fd_, POLLPRI, 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(timeout.count()));
    if (ready < 0 && errno != EINTR) throw Failure(device_ + ": " + kCameraUnwatched, errno);
    if (ready <= 0) return changes;
    if (waiting.revents & (POLLERR | POLLHUP | POLLNVAL)) {
        // An unplugged camera's node says so here; so does one whose driver has no events.
        v4l2_event event{};
        if (Ioctl(fd_, VIDIOC_DQEVENT, &event) != 0 && GoneError(errno)) {
            throw Failure(device_ + ": " + kCameraGone, errno);
        }
        // With no event waiting, a query for the first control, which changes nothing, tells a
        // gone device from one that is still there; the latter gives an empty list.
        if (!(waiting.revents & POLLPRI)) {
            v4l2_queryctrl probe{};
            probe.id = V4L2_CTRL_FLAG_NEXT_CTRL;
            if (Ioctl(fd_, VIDIOC_QUERYCTRL, &probe) != 0 && GoneError(errno)) {
                throw Failure(device_ + ": " + kCameraGone, errno);
            }
            return changes;
        }
    }
    v4l2_event event{};
    // The descriptor is non-blocking, so an empty queue makes this call fail instead of wait,
    // which ends the loop. Changes are returned in the order they are dequeued and are not merged.
    while (Ioctl(fd_, VIDIOC_DQEVENT, &event) == 0) {
        if (event.type == V4L2_EVENT_CTRL) {
            ControlState state;
            state.id = event.id;
            state.value = event.u.ctrl.value;
            state.inactive = (event.u.ctrl.flags & V4L2_CTRL_FLAG_INACTIVE) != 0;
            state.read_only = (event.u.ctrl.flags & (V4L2_CTRL_FLAG_READ_ONLY | V4L2_CTRL_FLAG_GRABBED)) != 0;
            changes.push_back(state);
        }
        if (event.pending == 0) break;
        event = v4l2_event{};
    }
    return changes;
}

}  // namespace

std::unique_ptr<CameraControls> OpenV4l2Controls(const std::string& device) {
    // Non-blocking, so that no call here waits for a frame; O_RDWR, as setting controls needs.
    const int fd = ::open(device.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    // ENODEV and ENXIO mark the device as gone here; a missing node gives ENOENT, which does not.
    if (fd < 0) throw Failure(device + ": " + kControlsUnopened, errno);
    return std::make_unique<V4l2Controls>(fd, device);
}

}  // namespace platform
