/*
 * Asks a GStreamer device monitor for video sources and turns each one that has a usable device
 * path into a camera choice. The path is swapped for a stable link before duplicates are dropped,
 * so two entries that resolve to one link count as one camera.
 */
#include "platform/video/DeviceList.h"

#include <gst/gst.h>

#include <algorithm>
#include <string>

#include "platform/video/CameraPath.h"
#include "platform/video/GstInit.h"
#include "platform/video/RedactUrl.h"

namespace platform {
namespace {

// The strings read here belong to the properties structure, so the path is copied out before the
// structure is freed. Empty means the device is not offered.
std::string DevicePath(GstDevice* device) {
    GstStructure* properties = gst_device_get_properties(device);
    if (properties == nullptr) return {};
    std::string path;
    const gchar* api = gst_structure_get_string(properties, "device.api");
    const gchar* node = gst_structure_get_string(properties, "device.path");
    if (node == nullptr) node = gst_structure_get_string(properties, "api.v4l2.path");
    // A device that names no API is accepted; one that names an API other than v4l2 is not.
    if (node != nullptr && (api == nullptr || g_strcmp0(api, "v4l2") == 0)) path = node;
    gst_structure_free(properties);
    return path;
}

}  // namespace

std::vector<SourceChoice> ListCameras() {
    EnsureGstInitialized();
    std::vector<SourceChoice> cameras;
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
    if (gst_device_monitor_start(monitor)) {
        GList* devices = gst_device_monitor_get_devices(monitor);
        for (GList* item = devices; item != nullptr; item = item->next) {
            auto* device = static_cast<GstDevice*>(item->data);
            const std::string path = DevicePath(device);
            if (path.empty()) continue;
            SourceChoice choice;
            choice.kind = SourceChoice::Kind::Camera;
            choice.location = StableCameraPath(path);
            gchar* name = gst_device_get_display_name(device);
            choice.label = RedactUrl(name != nullptr ? name : path);
            g_free(name);
            // The first entry for a location wins, and later ones are dropped whatever their
            // label.
            const bool seen = std::any_of(cameras.begin(), cameras.end(), [&](const auto& c) {
                return c.location == choice.location;
            });
            if (!seen) cameras.push_back(std::move(choice));
        }
        // Releases the list's reference to every device, including those skipped above.
        g_list_free_full(devices, gst_object_unref);
        gst_device_monitor_stop(monitor);
    }
    gst_object_unref(monitor);
    return cameras;
}

}  // namespace platform
