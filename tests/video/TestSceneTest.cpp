#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/video/SourceChoice.h"
#include "platform/video/TestScene.h"

namespace platform {
namespace {

int Gray(const Frame& f, int x, int y) {
    const std::uint8_t* p = f.At(x, y);
    return (p[0] + p[1] + p[2]) / 3;
}

bool Near(const SceneObject& o, int x, int y, int margin) {
    const std::int64_t dx = x - o.centre_x;
    const std::int64_t dy = y - o.centre_y;
    const std::int64_t r = o.radius + margin;
    return dx * dx + dy * dy <= r * r;
}

TEST(TestScene, SameTimeAndSceneGiveTheSameFrame) {
    const Frame a = RenderTestScene(0, 123456, 320, 240);
    const Frame b = RenderTestScene(0, 123456, 320, 240);
    ASSERT_EQ(a.width, 320);
    ASSERT_EQ(a.height, 240);
    ASSERT_EQ(a.stride, 320U * 4U);
    ASSERT_EQ(a.bgrx.size(), 320U * 240U * 4U);
    EXPECT_EQ(a.bgrx, b.bgrx);
    EXPECT_EQ(a.sequence, b.sequence);
    // Within one frame period the picture holds still.
    EXPECT_EQ(RenderTestScene(1, 1000, 320, 240).bgrx, RenderTestScene(1, 1033, 320, 240).bgrx);
}

// The screen takes the frame's bytes as they stand, and its fourth byte must say "opaque".
TEST(TestScene, NoiseAndObjectLeaveTheUnusedByteAt255) {
    for (const int scene : {0, 1}) {
        for (const std::int64_t t : {0, 777, 123456}) {
            const Frame f = RenderTestScene(scene, t, 320, 240);
            int not_opaque = 0;
            for (std::size_t at = 3; at < f.bgrx.size(); at += 4) not_opaque += f.bgrx[at] != 255 ? 1 : 0;
            EXPECT_EQ(not_opaque, 0) << "scene " << scene << " at " << t << " ms";
        }
    }
}

TEST(TestScene, TheTwoWindowsSeeDifferentBackgrounds) {
    const Frame a = RenderTestScene(0, 5000, 320, 240);
    const Frame b = RenderTestScene(1, 5000, 320, 240);
    std::int64_t total = 0;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) total += std::abs(Gray(a, x, y) - Gray(b, x, y));
    }
    EXPECT_GT(total / (320 * 240), 15) << "mean gray difference between the two scenes";
}

// Background capture and change detection rely on exactly this: between two moments only
// the object's pixels change by more than a threshold of 20, and those change a lot.
TEST(TestScene, OverTimeOnlyTheObjectChangesStrongly) {
    for (const int scene : {0, 1}) {
        SCOPED_TRACE(scene);
        const std::int64_t t1 = 10000;
        const std::int64_t t2 = 11500;
        const Frame a = RenderTestScene(scene, t1, 320, 240);
        const Frame b = RenderTestScene(scene, t2, 320, 240);
        const SceneObject o1 = TestSceneObject(scene, t1, 320, 240);
        const SceneObject o2 = TestSceneObject(scene, t2, 320, 240);
        ASSERT_TRUE(o1.centre_x != o2.centre_x || o1.centre_y != o2.centre_y);
        int background_max = 0;
        int object_min = 255;
        int object_pixels = 0;
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                const int diff = std::abs(Gray(a, x, y) - Gray(b, x, y));
                if (!Near(o1, x, y, 1) && !Near(o2, x, y, 1)) {
                    background_max = std::max(background_max, diff);
                } else if (Near(o2, x, y, -1) && !Near(o1, x, y, 1)) {
                    object_min = std::min(object_min, diff);
                    ++object_pixels;
                }
            }
        }
        EXPECT_LE(background_max, 2 * kTestSceneNoise);
        EXPECT_GT(background_max, 0) << "the sensor noise is there";
        EXPECT_GT(object_pixels, 500);
        EXPECT_GE(object_min, 50);
    }
}

TEST(TestScene, SourceRendersForTheClockAndHonoursTheSize) {
    std::int64_t now = 40000;
    SourceChoice choice;
    choice.width = 160;
    choice.height = 120;
    const auto source = MakeSource(choice, 1, [&] { return now; });
    EXPECT_EQ(source->Latest(), nullptr) << "nothing before Start";
    EXPECT_FALSE(source->Status().live);
    source->Start();
    const auto first = source->Latest();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width, 160);
    EXPECT_EQ(first->height, 120);
    EXPECT_EQ(first->bgrx, RenderTestScene(1, now, 160, 120).bgrx);
    EXPECT_TRUE(source->Status().live);
    EXPECT_TRUE(source->Status().problem.empty());
    now += 100;
    const auto later = source->Latest();
    EXPECT_GT(later->sequence, first->sequence);
    EXPECT_EQ(later->bgrx, RenderTestScene(1, now, 160, 120).bgrx);
    EXPECT_EQ(source->Description(), "Built-in test scene 2");
    source->Stop();
    now += 100;
    EXPECT_EQ(source->Latest(), later) << "a stopped scene keeps its last frame";
    EXPECT_FALSE(source->Status().live);
}

// Frames are drawn into the memory of earlier ones once nobody shows them: a frame still held
// keeps its picture however many frames follow.
TEST(TestScene, AFrameStillHeldIsNeverDrawnOver) {
    std::int64_t now = 5000;
    TestScene scene(0, 320, 240, [&] { return now; });
    scene.Start();
    const auto held = scene.Latest();
    const Frame expected = RenderTestScene(0, 5000, 320, 240);
    for (int i = 0; i < 6; ++i) {
        now += 40;
        const auto later = scene.Latest();
        ASSERT_NE(later, held);
        EXPECT_EQ(later->bgrx, RenderTestScene(0, now, 320, 240).bgrx) << "frame " << i;
    }
    EXPECT_EQ(held->bgrx, expected.bgrx);
}

}  // namespace
}  // namespace platform
