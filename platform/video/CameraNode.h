#pragma once
// Which /dev/videoN a chosen camera is now. Node numbers are handed out in plug order, so a
// camera that was unplugged, or whose driver was loaded again, may come back under another
// number, and its old number may then belong to another camera. A camera chosen by a link of
// /dev/v4l (by-id, by-path) is found by that link; one chosen by its bare node is found again
// by what the kernel says of it (VIDIOC_QUERYCAP): its driver, card name and bus.
//
// Does: open nodes briefly to ask them (a V4L2 node may be open many times; asking does not
// disturb a stream). Does not: keep anything open, or wait for a device that does not answer
// (a node that blocks in open is a driver fault; nodes are opened non-blocking).

#include <optional>
#include <string>

namespace platform {

struct CameraIdentity {
    std::string driver;
    std::string card;
    std::string bus_info;
    bool operator==(const CameraIdentity&) const = default;
};

// What the node says it is; nullopt when it cannot be opened or asked (gone, unplugged, not a
// V4L2 node). A node that is gone sets *gone.
std::optional<CameraIdentity> IdentityOf(const std::string& node, bool* gone = nullptr);

class CameraLocator {
public:
    explicit CameraLocator(std::string chosen, std::string device_dir = "/dev");

    // The node to open now: the chosen path, or the node where the camera first seen there now
    // is. Empty when the camera is not on this machine at the moment (unplugged).
    std::string Node();

private:
    std::string chosen_;
    std::string device_dir_;
    std::optional<CameraIdentity> identity_;  // of the camera first found at chosen_
};

}  // namespace platform
