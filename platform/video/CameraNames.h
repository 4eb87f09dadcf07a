#pragma once
// The names under which the source dialog lists the cameras. Two webcams of one model give the
// same name, so a name that several cameras share gets what tells them apart, as a desktop
// shows it: the port or bus each is plugged into, or else a number.

#include <string>
#include <vector>

#include "platform/video/SourceChoice.h"

namespace platform {

// What the device monitor says of one camera.
struct CameraDevice {
    std::string node;      // the device node, /dev/videoN
    std::string location;  // how the camera is remembered: its most lasting path (see CameraPath)
    std::string name;      // the name it gives itself
    std::string bus;       // where it is plugged in (the driver's bus info or udev's path); may be empty
};

// The cameras as choices, in the order of their nodes (/dev/video2 before /dev/video10), one
// for each location. A name no other camera has is left as it is. Among cameras of one name:
// each gets its port ("HD Webcam (USB port 2)") or, when the ports do not tell them all apart,
// its whole bus ("vivid (platform:vivid-000)"); when the buses do not either, the second and
// later get a number ("vivid (2)").
std::vector<SourceChoice> NameCameras(std::vector<CameraDevice> devices);

// The port in a bus description, for a name: "usb-0000:00:14.0-1.2" (the kernel's) and
// "pci-0000:00:14.0-usb-0:1.2:1.0" (udev's) both give "USB port 1.2". Any other bus is given
// whole.
std::string PortOf(const std::string& bus);

}  // namespace platform
