/*
 * Checks which source is chosen when the user has not picked one. Each table row gives the cameras
 * present and the locations in use, and the loop compares the kind, location and label that
 * DefaultChoice returns. The last checks look at the test scene it falls back to when there is no
 * camera.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/video/DefaultChoice.h"

namespace platform {
namespace {

// The label is built from the location, so the test can tell that the chosen camera's label came
// along with it.
SourceChoice Camera(const std::string& location) {
    SourceChoice choice;
    choice.kind = SourceChoice::Kind::Camera;
    choice.location = location;
    choice.label = "Cam " + location;
    return choice;
}

struct DefaultRow {
    int line;
    std::vector<SourceChoice> cameras;
    // Compared with the cameras by location. Entries that match no camera, such as an empty string
    // or a stream's address, must not affect the choice.
    std::vector<std::string> in_use;
    SourceChoice::Kind kind;
    std::string location;
};

// With a and b present, a in use gives b. With both in use the answer is a again, the first in the
// list, because a busy camera is still preferred to the test scene.
TEST(DefaultChoice, PrefersAFreeCameraThenAnyCameraThenTheTestScene) {
    const DefaultRow rows[] = {
        {__LINE__, {}, {}, SourceChoice::Kind::TestScene, ""},
        {__LINE__, {}, {"/dev/a"}, SourceChoice::Kind::TestScene, ""},
        {__LINE__, {Camera("/dev/a"), Camera("/dev/b")}, {}, SourceChoice::Kind::Camera, "/dev/a"},
        {__LINE__, {Camera("/dev/a"), Camera("/dev/b")}, {"/dev/a"}, SourceChoice::Kind::Camera, "/dev/b"},
        {__LINE__, {Camera("/dev/a"), Camera("/dev/b")}, {"/dev/b"}, SourceChoice::Kind::Camera, "/dev/a"},
        {__LINE__, {Camera("/dev/a"), Camera("/dev/b")}, {"/dev/a", "/dev/b"}, SourceChoice::Kind::Camera, "/dev/a"},
        {__LINE__, {Camera("/dev/a")}, {"/dev/a"}, SourceChoice::Kind::Camera, "/dev/a"},
        {__LINE__, {Camera("/dev/a")}, {"", "rtsp://x/"}, SourceChoice::Kind::Camera, "/dev/a"},
    };
    for (const DefaultRow& row : rows) {
        const SourceChoice chosen = DefaultChoice(row.cameras, row.in_use);
        EXPECT_EQ(chosen.kind, row.kind) << "row at line " << row.line;
        EXPECT_EQ(chosen.location, row.location) << "row at line " << row.line;
        // The "Cam " pattern comes from the Camera helper, so the test scene's own label is left
        // out of this comparison.
        if (chosen.kind == SourceChoice::Kind::Camera) {
            EXPECT_EQ(chosen.label, "Cam " + row.location) << "row at line " << row.line;
        }
    }
    const SourceChoice scene = DefaultChoice({}, {});
    EXPECT_EQ(scene.width, 320);
    EXPECT_EQ(scene.height, 240);
    EXPECT_FALSE(scene.label.empty());
}

}  // namespace
}  // namespace platform
