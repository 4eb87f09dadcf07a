#include "platform/video/DeviceProperties.h"

#include <initializer_list>

namespace platform {
namespace {

// The first of `keys` that the properties hold as a non-empty text.
std::string FirstOf(const GstStructure& properties, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const gchar* value = gst_structure_get_string(&properties, key);
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

}  // namespace

CameraDevice DescribeCamera(const GstStructure& properties, const std::string& display_name) {
    CameraDevice camera;
    const gchar* api = gst_structure_get_string(&properties, "device.api");
    if (api != nullptr && g_strcmp0(api, "v4l2") != 0) return camera;
    camera.node = FirstOf(properties, {"device.path", "api.v4l2.path"});
    if (camera.node.empty()) return camera;
    camera.name = display_name;
    // The driver's bus info tells the port in few words; udev's path, and the sysfs path, where
    // a driver gives none.
    camera.bus = FirstOf(properties, {"api.v4l2.cap.bus_info", "v4l2.device.bus_info", "device.bus_path",
                                      "device.bus-path", "sysfs.path"});
    return camera;
}

}  // namespace platform
