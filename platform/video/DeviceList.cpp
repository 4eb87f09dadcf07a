/*
 * Turns what GStreamer's device monitor reports into named choices. Each device is reduced to
 * plain strings, those without a node are dropped, and the rest go to NameCameras together, since
 * a name can only be told apart with the whole list at hand.
 */
#include "platform/video/DeviceList.h"

#include <gst/gst.h>

#include <string>

#include "platform/video/CameraNames.h"
#include "platform/video/CameraPath.h"
#include "platform/video/DeviceProperties.h"
#include "platform/video/GstInit.h"

namespace platform {
namespace {

CameraDevice Describe(GstDevice* device) {
    GstStructure* properties = gst_device_get_properties(device);
    if (properties == nullptr) return {};
    gchar* name = gst_device_get_display_name(device);
    CameraDevice camera = DescribeCamera(*properties, name != nullptr ? name : "");
    g_free(name);
    gst_structure_free(properties);
    // Resolved only for a real node; an empty one marks a device that the caller drops.
    if (!camera.node.empty()) camera.location = StableCameraPath(camera.node);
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
        // Frees the list and the reference it holds on each device; the descriptions collected
        // above own their strings.
        g_list_free_full(devices, gst_object_unref);
        gst_device_monitor_stop(monitor);
    }
    gst_object_unref(monitor);
    return NameCameras(std::move(cameras));
}

}  // namespace platform
