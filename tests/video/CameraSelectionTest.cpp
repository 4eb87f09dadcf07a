#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/video/CameraModes.h"
#include "platform/video/CameraNames.h"
#include "platform/video/CameraPath.h"
#include "platform/video/DeviceList.h"
#include "platform/video/DeviceProperties.h"
#include "platform/video/GstInit.h"

namespace platform {
namespace {

const CameraMode kJpeg640{"image/jpeg", "", 640, 480};
const CameraMode kJpeg320{"image/jpeg", "", 320, 240};
const CameraMode kYuy320{"video/x-raw", "YUY2", 320, 240};
const CameraMode kNv12320{"video/x-raw", "NV12", 320, 240};
const CameraMode kYuy1280{"video/x-raw", "YUY2", 1280, 720};
const CameraMode kYuy160{"video/x-raw", "YUY2", 160, 120};

struct ModeRow {
    // Filled with __LINE__, so a failure names the row itself and not the shared EXPECT in the
    // loop.
    int line;
    std::vector<CameraMode> modes;
    int width;
    int height;
    // Index into modes, or -1 when there is no mode to choose from.
    int chosen;
};

// Size comes before format: for 320 x 240 the raw 320 x 240 mode beats the JPEG 640 x 480 one.
// JPEG wins between equal sizes, and YUY2 wins over NV12. In those ties the winner stands second,
// so list order cannot explain the result. A mode of 0 x 0 loses even to one that is too small.
TEST(CameraModes, SmallestCoveringModePreferringMjpeg) {
    const ModeRow rows[] = {
        {__LINE__, {}, 320, 240, -1},
        {__LINE__, {kYuy1280, kYuy320, kJpeg640}, 320, 240, 1},
        {__LINE__, {kYuy320, kJpeg320}, 320, 240, 1},
        {__LINE__, {kNv12320, kYuy320}, 320, 240, 1},
        {__LINE__, {kYuy160, kJpeg640, kYuy1280}, 320, 240, 1},
        {__LINE__, {kYuy160, kJpeg320}, 640, 480, 1},  // none covers: the largest
        {__LINE__, {kYuy160}, 320, 240, 0},
        {__LINE__, {CameraMode{"video/x-raw", "YUY2", 0, 0}, kYuy160}, 320, 240, 1},
    };
    for (const ModeRow& row : rows) {
        EXPECT_EQ(ChooseCameraMode(row.modes, row.width, row.height), row.chosen)
            << "row at line " << row.line;
    }
}

// A camera is remembered by the most lasting name udev gives it: the link by-id (its model and
// serial), else the link by-path (its port), else the node. A fake /dev with cameras that have
// both links, only a by-path link (vivid), and none.
TEST(CameraPath, PrefersTheByIdLinkThenTheByPathLinkThenTheNode) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(::testing::TempDir()) / "changecam-camera-path";
    fs::remove_all(root);
    fs::create_directories(root / "by-id");
    fs::create_directories(root / "by-path");
    for (const char* node : {"video0", "video2", "video4", "video6"}) std::ofstream(root / node).put('x');
    // Sorted after the link to video0, so that a search that stops at the first link it
    // reads, without resolving it, gives the wrong camera.
    fs::create_symlink("../video2", root / "by-id" / "usb-Maker_Cam_B-video-index0");
    fs::create_symlink("../video0", root / "by-id" / "usb-Maker_Cam_A-video-index0");
    fs::create_symlink("../video0", root / "by-path" / "pci-0000:00:14.0-usb-0:1:1.0-video-index0");
    fs::create_symlink("../video2", root / "by-path" / "pci-0000:00:14.0-usb-0:2:1.0-video-index0");
    fs::create_symlink("../video4", root / "by-path" / "platform-vivid.0-video-index0");
    const std::vector<std::string> dirs = {(root / "by-id").string(), (root / "by-path").string()};

    struct PathRow {
        int line;
        std::string device;
        std::vector<std::string> dirs;
        std::string stable;
    };
    const PathRow rows[] = {
        {__LINE__, (root / "video0").string(), dirs, (root / "by-id" / "usb-Maker_Cam_A-video-index0").string()},
        {__LINE__, (root / "video2").string(), dirs, (root / "by-id" / "usb-Maker_Cam_B-video-index0").string()},
        {__LINE__, (root / "video4").string(), dirs, (root / "by-path" / "platform-vivid.0-video-index0").string()},
        {__LINE__, (root / "video6").string(), dirs, (root / "video6").string()},
        // A link given is kept as it is.
        {__LINE__, (root / "by-id" / "usb-Maker_Cam_B-video-index0").string(), dirs,
         (root / "by-id" / "usb-Maker_Cam_B-video-index0").string()},
        {__LINE__, "/no/such/video9", dirs, "/no/such/video9"},
        // Without udev's folders (no udev running), the node.
        {__LINE__, (root / "video0").string(), {(root / "none").string()}, (root / "video0").string()},
        {__LINE__, (root / "video0").string(), {(root / "by-path").string()},
         (root / "by-path" / "pci-0000:00:14.0-usb-0:1:1.0-video-index0").string()},
    };
    for (const PathRow& row : rows) {
        EXPECT_EQ(StableCameraPath(row.device, row.dirs), row.stable) << "row at line " << row.line;
    }
    fs::remove_all(root);
}

CameraDevice Device(const std::string& node, const std::string& name, const std::string& bus) {
    return CameraDevice{node, "/dev/v4l/by-id/" + node.substr(5), name, bus};
}

struct NameRow {
    int line;
    std::vector<CameraDevice> devices;
    std::vector<std::string> labels;  // in the order listed
};

// Two webcams of one model are common: each is listed under a name of its own, told apart by
// what a user can see (the port), or a number when nothing else tells them apart.
TEST(CameraNames, AlikeCamerasAreToldApartByPortBusOrNumberAndOthersKeepTheirNames) {
    const NameRow rows[] = {
        // Distinct names are left alone.
        {__LINE__,
         {Device("/dev/video0", "HD Webcam", "usb-0000:00:14.0-1"), Device("/dev/video2", "Integrated Camera", "usb-0000:00:14.0-5")},
         {"HD Webcam", "Integrated Camera"}},
        // Two alike on different ports, in the kernel's words and in udev's.
        {__LINE__,
         {Device("/dev/video0", "HD Webcam", "usb-0000:00:14.0-1"), Device("/dev/video2", "HD Webcam", "usb-0000:00:14.0-2")},
         {"HD Webcam (USB port 1)", "HD Webcam (USB port 2)"}},
        {__LINE__,
         {Device("/dev/video0", "HD Webcam", "pci-0000:00:14.0-usb-0:1.4:1.0"),
          Device("/dev/video2", "HD Webcam", "pci-0000:00:14.0-usb-0:3:1.0")},
         {"HD Webcam (USB port 1.4)", "HD Webcam (USB port 3)"}},
        // The same port number on two controllers: the whole bus tells them apart.
        {__LINE__,
         {Device("/dev/video0", "HD Webcam", "usb-0000:00:14.0-1"), Device("/dev/video2", "HD Webcam", "usb-0000:00:1a.0-1")},
         {"HD Webcam (usb-0000:00:14.0-1)", "HD Webcam (usb-0000:00:1a.0-1)"}},
        // vivid's two instances: buses that are no USB port.
        {__LINE__,
         {Device("/dev/video0", "vivid", "platform:vivid-000"), Device("/dev/video1", "vivid", "platform:vivid-001")},
         {"vivid (platform:vivid-000)", "vivid (platform:vivid-001)"}},
        // The same bus info, or none: numbered in node order.
        {__LINE__,
         {Device("/dev/video1", "vivid", "platform:vivid"), Device("/dev/video0", "vivid", "platform:vivid")},
         {"vivid", "vivid (2)"}},
        {__LINE__, {Device("/dev/video0", "Cam", ""), Device("/dev/video2", "Cam", "")}, {"Cam", "Cam (2)"}},
        // One of three without a bus: numbers for all three, /dev/video10 after /dev/video2.
        {__LINE__,
         {Device("/dev/video10", "Cam", "usb-0000:00:14.0-3"), Device("/dev/video0", "Cam", "usb-0000:00:14.0-1"),
          Device("/dev/video2", "Cam", "")},
         {"Cam", "Cam (2)", "Cam (3)"}},
        // Three alike beside another: only the alike ones change.
        {__LINE__,
         {Device("/dev/video0", "Cam", "usb-0000:00:14.0-1"), Device("/dev/video2", "Other", "usb-0000:00:14.0-2"),
          Device("/dev/video4", "Cam", "usb-0000:00:14.0-3"), Device("/dev/video6", "Cam", "usb-0000:00:14.0-4")},
         {"Cam (USB port 1)", "Other", "Cam (USB port 3)", "Cam (USB port 4)"}},
        // A camera without a name goes by its node; a name is shown as any other text.
        {__LINE__, {Device("/dev/video0", "", "")}, {"/dev/video0"}},
        {__LINE__, {Device("/dev/video0", "Cam\u202Eevil", "")}, {"Cam<U+202E>evil"}},
    };
    for (const NameRow& row : rows) {
        const std::vector<SourceChoice> cameras = NameCameras(row.devices);
        std::vector<std::string> labels;
        for (const SourceChoice& camera : cameras) {
            labels.push_back(camera.label);
            EXPECT_EQ(camera.kind, SourceChoice::Kind::Camera) << "row at line " << row.line;
        }
        EXPECT_EQ(labels, row.labels) << "row at line " << row.line;
    }
}

// The choices keep each camera's location, in node order (the number, not the text), once each.
TEST(CameraNames, EachCameraIsListedOnceUnderItsOwnLocationInNodeOrder) {
    // The same camera as GStreamer's own provider and PipeWire's see it.
    const CameraDevice again = Device("/dev/video2", "Cam", "usb-0000:00:14.0-1");
    const std::vector<SourceChoice> cameras = NameCameras(
        {Device("/dev/video10", "Cam", "usb-0000:00:14.0-2"), Device("/dev/video2", "Cam", "usb-0000:00:14.0-1"), again});
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_EQ(cameras[0].location, "/dev/v4l/by-id/video2");
    EXPECT_EQ(cameras[0].label, "Cam (USB port 1)");
    EXPECT_EQ(cameras[1].location, "/dev/v4l/by-id/video10");
    EXPECT_EQ(cameras[1].label, "Cam (USB port 2)");
}

struct PropertiesRow {
    int line;
    const char* properties;  // as gst-device-monitor-1.0 prints them
    std::string node;
    std::string bus;
};

// The node and bus of a camera as GStreamer's own provider (with udev and without) and
// PipeWire's describe it; other devices are no Video4Linux2 camera.
TEST(DeviceProperties, TheNodeAndBusAreReadAsEitherProviderGivesThem) {
    EnsureGstInitialized();
    const PropertiesRow rows[] = {
        {__LINE__,
         "v4l2deviceprovider, udev-probed=true, device.bus_path=\"pci-0000:00:14.0-usb-0:2:1.0\", "
         "sysfs.path=/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/video4linux/video0, device.api=v4l2, "
         "device.path=/dev/video0, v4l2.device.bus_info=\"usb-0000:00:14.0-2\"",
         "/dev/video0", "usb-0000:00:14.0-2"},
        {__LINE__,
         "pipewire-proplist, device.api=v4l2, api.v4l2.path=/dev/video2, "
         "api.v4l2.cap.bus_info=\"platform:vivid-001\", device.bus-path=platform-vivid.0",
         "/dev/video2", "platform:vivid-001"},
        // A driver that gives no bus info: udev's path.
        {__LINE__,
         "v4l2deviceprovider, device.api=v4l2, device.path=/dev/video4, v4l2.device.bus_info=(string)\"\", "
         "device.bus_path=platform-vivid.0",
         "/dev/video4", "platform-vivid.0"},
        {__LINE__, "v4l2deviceprovider, device.path=/dev/video6", "/dev/video6", ""},
        // Another API's device is none of ours, whatever path it names.
        {__LINE__, "libcamera-proplist, device.api=libcamera, device.path=/dev/media0", "", ""},
    };
    for (const PropertiesRow& row : rows) {
        GstStructure* properties = gst_structure_from_string(row.properties, nullptr);
        ASSERT_NE(properties, nullptr) << "row at line " << row.line;
        const CameraDevice camera = DescribeCamera(*properties, "Cam");
        gst_structure_free(properties);
        EXPECT_EQ(camera.node, row.node) << "row at line " << row.line;
        EXPECT_EQ(camera.bus, row.bus) << "row at line " << row.line;
        EXPECT_EQ(camera.name, row.node.empty() ? "" : "Cam") << "row at line " << row.line;
    }
}

TEST(DeviceList, ListsOnlyUsableCameras) {
    // This machine may have no camera at all; whatever is listed must be openable.
    for (const SourceChoice& camera : ListCameras()) {
        EXPECT_EQ(camera.kind, SourceChoice::Kind::Camera);
        EXPECT_FALSE(camera.location.empty());
        EXPECT_FALSE(camera.label.empty());
        // exists() follows symlinks, so a link whose device has gone would fail here.
        EXPECT_TRUE(std::filesystem::exists(camera.location)) << camera.location;
    }
}

}  // namespace
}  // namespace platform
