#include "platform/video/DeviceList.h"

#include <gst/gst.h>

#include <string>

#include "platform/video/CameraNames.h"
#include "platform/video/CameraPath.h"
#include "platform/video/GstInit.h"

namespace platform {
namespace {

// The first of `keys` that the properties hold as a non-empty text.
std::string FirstOf(const GstStructure* properties, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const gchar* value = gst_structure_get_string(properties, key);
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

// What the monitor says of a Video4Linux2 camera; no node for any other device. GStreamer's
// own provider and PipeWire's name the same things differently.
CameraDevice Describe(GstDevice* device) {
    CameraDevice camera;
    GstStructure* properties = gst_device_get_properties(device);
    if (properties == nullptr) return camera;
    const gchar* api = gst_structure_get_string(properties, "device.api");
    if (api == nullptr || g_strcmp0(api, "v4l2") == 0) {
        camera.node = FirstOf(properties, {"device.path", "api.v4l2.path"});
        // The driver's bus info tells the port in few words; udev's path and the sysfs path
        // where a driver gives none.
        camera.bus = FirstOf(properties, {"api.v4l2.cap.bus_info", "v4l2.device.bus_info", "device.bus_path",
                                          "device.bus-path", "sysfs.path"});
    }
    gst_structure_free(properties);
    if (camera.node.empty()) return camera;
    gchar* name = gst_device_get_display_name(device);
    camera.name = name != nullptr ? name : "";
    g_free(name);
    camera.location = StableCameraPath(camera.node);
    return camera;
}

}  // namespace

std::vector<SourceChoice> ListCameras() {
    EnsureGstInitialized();
    std::vector<CameraDevice> cameras;
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
    if (gst_device_monitor_start(monitor)) {
        GList* devices = gst_device_monitor_get_devices(monitor);
        for (GList* item = devices; item != nullptr; item = item->next) {
            CameraDevice camera = Describe(static_cast<GstDevice*>(item->data));
            if (!camera.node.empty()) cameras.push_back(std::move(camera));
        }
        g_list_free_full(devices, gst_object_unref);
        gst_device_monitor_stop(monitor);
    }
    gst_object_unref(monitor);
    return NameCameras(std::move(cameras));
}

}  // namespace platform
