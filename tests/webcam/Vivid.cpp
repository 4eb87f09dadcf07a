/*
 * Drives the vivid driver from the tests by control names, shell commands and /proc. Setting and
 * reading a control take the same path: open the node for that one call, walk the driver's
 * controls until one's name matches in tool spelling, then pass its id to the extended control
 * ioctls. Nothing is kept between calls, so a handle opened here doesn't hold the module when it
 * is to be unloaded.
 */
#include "tests/webcam/Vivid.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

namespace webcam {
namespace {

// v4l2-ctl's spelling of a control's name: lower case, words joined by underscores.
std::string ToolName(const char* name) {
    std::string out;
    bool gap = false;
    for (const char* c = name; *c != '\0'; ++c) {
        const auto u = static_cast<unsigned char>(*c);
        if (std::isalnum(u) != 0) {
            // The underscore waits for the next letter or digit, so a run of other characters
            // gives one and none ends the name: "Gain, Automatic" becomes "gain_automatic".
            if (gap && !out.empty()) out += '_';
            out += static_cast<char>(std::tolower(u));
            gap = false;
        } else {
            gap = true;
        }
    }
    return out;
}

struct Node {
    explicit Node(const std::string& path) : fd(open(path.c_str(), O_RDWR | O_NONBLOCK)) {}
    ~Node() {
        if (fd >= 0) close(fd);
    }
    // A copy would close the same descriptor twice.
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    int fd;
};

std::optional<v4l2_query_ext_ctrl> Find(int fd, const std::string& name) {
    v4l2_query_ext_ctrl query{};
    // With these flags the driver answers with the next control above the given id, compound ones
    // included; starting from 0 gives the first.
    query.id = V4L2_CTRL_FLAG_NEXT_CTRL | V4L2_CTRL_FLAG_NEXT_COMPOUND;
    while (ioctl(fd, VIDIOC_QUERY_EXT_CTRL, &query) == 0) {
        if (query.type != V4L2_CTRL_TYPE_CTRL_CLASS && ToolName(query.name) == name) return query;
        // The driver has overwritten the id with the bare one it found. Without the flags the next
        // query would return that same control again, and the loop would not end.
        query.id |= V4L2_CTRL_FLAG_NEXT_CTRL | V4L2_CTRL_FLAG_NEXT_COMPOUND;
    }
    return std::nullopt;
}

}  // namespace

bool SetControl(const std::string& node, const std::string& name, std::int64_t value, std::string* why) {
    Node device(node);
    if (device.fd < 0) {
        if (why != nullptr) *why = node + ": " + std::strerror(errno);
        return false;
    }
    const auto query = Find(device.fd, name);
    if (!query) {
        if (why != nullptr) *why = node + " has no control " + name;
        return false;
    }
    v4l2_ext_control control{};
    control.id = query->id;
    // Both value fields share a union, so the control's type decides which one the driver reads.
    if (query->type == V4L2_CTRL_TYPE_INTEGER64) {
        control.value64 = value;
    } else {
        control.value = static_cast<std::int32_t>(value);
    }
    v4l2_ext_controls controls{};
    controls.which = V4L2_CTRL_WHICH_CUR_VAL;
    controls.count = 1;
    controls.controls = &control;
    if (ioctl(device.fd, VIDIOC_S_EXT_CTRLS, &controls) != 0) {
        if (why != nullptr) *why = node + ": setting " + name + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool GetControl(const std::string& node, const std::string& name, std::int64_t* value) {
    Node device(node);
    if (device.fd < 0) return false;
    const auto query = Find(device.fd, name);
    if (!query) return false;
    v4l2_ext_control control{};
    control.id = query->id;
    v4l2_ext_controls controls{};
    controls.which = V4L2_CTRL_WHICH_CUR_VAL;
    controls.count = 1;
    controls.controls = &control;
    if (ioctl(device.fd, VIDIOC_G_EXT_CTRLS, &controls) != 0) return false;
    *value = query->type == V4L2_CTRL_TYPE_INTEGER64 ? control.value64 : control.value;
    return true;
}

int Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    // A shell ended by a signal has no exit status; 128 keeps that apart from success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// Tries rmmod up to 50 times, 0.1 s apart, so a brief opening of a node is waited out for about 5
// s. The module must be loaded beforehand, since rmmod fails without it too.
bool ReloadVivid(const std::string& options, std::string* why) {
    // A program that looks for its camera opens the nodes for a moment now and then.
    if (Shell("for i in $(seq 50); do rmmod vivid 2>/dev/null && exit 0; sleep 0.1; done; exit 1") != 0) {
        if (why != nullptr) *why = "vivid could not be unloaded: a node is still open";
        return false;
    }
    if (Shell("modprobe vivid " + options) != 0) {
        if (why != nullptr) *why = "vivid did not load with " + options;
        return false;
    }
    Shell("udevadm settle --timeout=20");
    return true;
}

std::string BenchOptions() {
    const char* options = std::getenv("VIVID_OPTIONS");
    return options != nullptr ? options : "n_devs=2 node_types=0x1,0x1 num_inputs=1,1 input_types=0x00,0x00";
}

std::vector<std::string> OpenVideoNodes(pid_t pid) {
    namespace fs = std::filesystem;
    std::vector<std::string> nodes;
    std::error_code ec;
    for (fs::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", ec), end; !ec && it != end;
         it.increment(ec)) {
        // An error of its own: a descriptor closed since it was listed is skipped, while an error
        // in `ec` ends the walk.
        std::error_code link_ec;
        const fs::path target = fs::read_symlink(it->path(), link_ec);
        if (!link_ec && target.string().rfind("/dev/video", 0) == 0) nodes.push_back(target.string());
    }
    return nodes;
}

}  // namespace webcam
