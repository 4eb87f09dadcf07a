#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/video/CameraModes.h"
#include "platform/video/CameraPath.h"
#include "platform/video/DeviceList.h"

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

TEST(CameraPath, FindsTheStableLinkOfADevice) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(::testing::TempDir()) / "changecam-camera-path";
    // An interrupted run may have left the directory behind, and create_symlink throws when the
    // link already exists.
    fs::remove_all(root);
    fs::create_directories(root / "by-id");
    std::ofstream(root / "video0").put('x');
    std::ofstream(root / "video2").put('x');
    // A relative link target is resolved from the directory that holds the link, so ../video2 in
    // by-id means root/video2.
    fs::create_symlink("../video2", root / "by-id" / "usb-Maker_Cam_B-video-index0");
    fs::create_symlink("../video0", root / "by-id" / "usb-Maker_Cam_A-video-index0");
    const std::string by_id = (root / "by-id").string();

    EXPECT_EQ(StableCameraPath((root / "video0").string(), by_id),
              (root / "by-id" / "usb-Maker_Cam_A-video-index0").string());
    EXPECT_EQ(StableCameraPath((root / "video2").string(), by_id),
              (root / "by-id" / "usb-Maker_Cam_B-video-index0").string());
    const std::string link = (root / "by-id" / "usb-Maker_Cam_B-video-index0").string();
    // A path that is already a link comes back as given, not resolved to video2.
    EXPECT_EQ(StableCameraPath(link, by_id), link);
    std::ofstream(root / "video4").put('x');
    // Without a link to offer, the given path comes back unchanged: here the device has no link,
    // then the device does not exist, then the by-id directory does not exist.
    EXPECT_EQ(StableCameraPath((root / "video4").string(), by_id), (root / "video4").string());
    EXPECT_EQ(StableCameraPath("/no/such/video9", by_id), "/no/such/video9");
    EXPECT_EQ(StableCameraPath((root / "video0").string(), (root / "none").string()),
              (root / "video0").string());
    fs::remove_all(root);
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
