/*
 * Finds a chosen camera again after its node number has changed. Node asks the chosen path first;
 * the first answer from a bare node fixes the identity that later calls compare against. Only when
 * that path is gone or answers as another camera are the other video nodes asked.
 */
#include "platform/video/CameraNode.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <utility>
#include <vector>

namespace platform {
namespace {

// The arrays have a fixed size, so the search for the terminator stops at size even when there is
// none.
std::string Field(const __u8* text, std::size_t size) {
    const auto* begin = reinterpret_cast<const char*>(text);
    return std::string(begin, std::find(begin, begin + size, '\0'));
}

bool IsBareNode(const std::string& path) {
    return path.rfind("/dev/v4l/", 0) != 0;
}

}  // namespace

std::optional<CameraIdentity> IdentityOf(const std::string& node, bool* gone) {
    if (gone != nullptr) *gone = false;
    const int fd = open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (gone != nullptr) *gone = errno == ENOENT || errno == ENODEV || errno == ENXIO;
        return std::nullopt;
    }
    v4l2_capability caps{};
    const bool asked = ioctl(fd, VIDIOC_QUERYCAP, &caps) == 0;
    // Kept before close, which may set errno itself.
    const int why = errno;
    close(fd);
    if (!asked) {
        if (gone != nullptr) *gone = why == ENODEV;
        return std::nullopt;
    }
    return CameraIdentity{Field(caps.driver, sizeof caps.driver), Field(caps.card, sizeof caps.card),
                          Field(caps.bus_info, sizeof caps.bus_info)};
}

CameraLocator::CameraLocator(std::string chosen, std::string device_dir)
    : chosen_(std::move(chosen)), device_dir_(std::move(device_dir)) {}

std::string CameraLocator::Node() {
    bool gone = false;
    const std::optional<CameraIdentity> here = IdentityOf(chosen_, &gone);
    // A link names the camera (or its port) itself; what stands behind it is the one to use.
    if (!IsBareNode(chosen_)) return gone ? std::string() : chosen_;
    // There but not to be asked (no permission, say): opening it will tell why in words.
    if (!here && !gone) return chosen_;
    // A different camera under the same number fails this test and falls through to the search.
    if (here && (!identity_ || *here == *identity_)) {
        if (!identity_) identity_ = here;
        return chosen_;
    }
    if (!identity_) return gone ? std::string() : chosen_;
    namespace fs = std::filesystem;
    std::vector<std::string> nodes;
    std::error_code ec;
    for (fs::directory_iterator it(device_dir_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("video", 0) == 0) nodes.push_back(it->path().string());
    }
    // Sorted as text, so video10 comes before video2; between equal identities the pick does not
    // hang on directory order.
    std::sort(nodes.begin(), nodes.end());
    for (const std::string& node : nodes) {
        // identity_ is set by now, so a node that cannot be asked gives nullopt and never matches.
        if (node != chosen_ && IdentityOf(node) == identity_) return node;
    }
    return {};
}

}  // namespace platform
