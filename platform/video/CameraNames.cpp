#include "platform/video/CameraNames.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <tuple>

#include "platform/video/RedactUrl.h"
#include "platform/video/SourceNames.h"

namespace platform {

namespace {

// "/dev/video10" as ("/dev/video", 10), so that nodes sort by number.
std::tuple<std::string, unsigned long, std::string> NodeOrder(const std::string& node) {
    std::size_t digits = node.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(node[digits - 1])) != 0) --digits;
    const std::string number = node.substr(digits);
    // More digits than a number holds: sorted by text among themselves.
    const unsigned long value = !number.empty() && number.size() < 10 ? std::stoul(number) : 0;
    return {node.substr(0, digits), value, node};
}

bool AllDistinct(const std::vector<std::string>& texts) {
    if (std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return t.empty(); })) return false;
    return std::set<std::string>(texts.begin(), texts.end()).size() == texts.size();
}

// The ports of a USB path written as "<bus>:<ports>:<configuration>.<interface>", udev's form.
std::string UdevPorts(const std::string& usb) {
    const std::size_t first = usb.find(':');
    if (first == std::string::npos) return {};
    const std::size_t second = usb.find(':', first + 1);
    return usb.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

}  // namespace

std::string PortOf(const std::string& bus) {
    std::string ports;
    if (const std::size_t usb = bus.find("-usb-"); usb != std::string::npos) {
        ports = UdevPorts(bus.substr(usb + 5));
    } else if (bus.rfind("usb-", 0) == 0) {
        // The kernel's form: "usb-<controller>-<ports>".
        const std::size_t last = bus.rfind('-');
        if (last > 3) ports = bus.substr(last + 1);
    }
    const bool port_like = !ports.empty() && std::all_of(ports.begin(), ports.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '.';
    });
    return port_like ? FillIn(kUsbPort, {ports}) : bus;
}

std::vector<SourceChoice> NameCameras(std::vector<CameraDevice> devices) {
    std::stable_sort(devices.begin(), devices.end(), [](const CameraDevice& a, const CameraDevice& b) {
        return NodeOrder(a.node) < NodeOrder(b.node);
    });
    // A camera that two providers report (GStreamer's own and PipeWire's) is listed once.
    std::vector<CameraDevice> cameras;
    for (CameraDevice& device : devices) {
        const bool seen = std::any_of(cameras.begin(), cameras.end(),
                                      [&](const CameraDevice& c) { return c.location == device.location; });
        if (!seen && !device.location.empty()) cameras.push_back(std::move(device));
    }

    std::vector<SourceChoice> choices;
    for (const CameraDevice& camera : cameras) {
        SourceChoice choice;
        choice.kind = SourceChoice::Kind::Camera;
        choice.location = camera.location;
        choice.label = camera.name.empty() ? camera.node : camera.name;
        choices.push_back(std::move(choice));
    }
    // The names as the cameras give them, before any is told apart.
    std::vector<std::string> names;
    for (const SourceChoice& choice : choices) names.push_back(choice.label);

    for (const std::string& name : std::set<std::string>(names.begin(), names.end())) {
        std::vector<std::size_t> alike;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == name) alike.push_back(i);
        }
        if (alike.size() < 2) continue;
        std::vector<std::string> ports;
        std::vector<std::string> buses;
        for (const std::size_t i : alike) {
            ports.push_back(PortOf(cameras[i].bus));
            buses.push_back(cameras[i].bus);
        }
        const std::vector<std::string>* apart = AllDistinct(ports) ? &ports : AllDistinct(buses) ? &buses : nullptr;
        for (std::size_t k = 0; k < alike.size(); ++k) {
            std::string& label = choices[alike[k]].label;
            if (apart != nullptr) {
                label += " (" + (*apart)[k] + ")";
            } else if (k > 0) {
                label += " (" + std::to_string(k + 1) + ")";
            }
        }
    }
    // A device names itself as it likes (a USB descriptor is any text): shown as every other
    // text, with no password in clear and no bidirectional control that reorders the line.
    for (SourceChoice& choice : choices) choice.label = EscapeBidiControls(RedactUrl(choice.label));
    return choices;
}

}  // namespace platform
