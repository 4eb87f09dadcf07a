#pragma once
// The built-in test scene: a camera that needs no hardware. A textured still background
// (different for the two windows), one object moving across it and a little sensor noise,
// all a pure function of the time, so the same time always gives the same frame.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/video/FrameSource.h"

namespace platform {

inline constexpr int kTestSceneFps = 30;
// Per channel the noise stays within +-kTestSceneNoise of the background.
inline constexpr int kTestSceneNoise = 3;

// The index of the frame shown at time_ms (floor of time_ms * 30 / 1000).
std::int64_t TestSceneFrameIndex(std::int64_t time_ms);

// The frame at time_ms. scene_index 0 and 1 give different backgrounds (others wrap).
Frame RenderTestScene(int scene_index, std::int64_t time_ms, int width, int height);

// The same in steps: the still background and the noise, which do not change with time, and
// the frame at time_ms drawn from them (the object, and noise read from a place in the table
// that moves every frame). The noise touches B, G and R only; the fourth byte stays 255.
inline constexpr std::size_t kTestSceneNoiseTable = std::size_t{1} << 18;  // a power of two, whole pixels
Frame RenderTestSceneBackground(int scene_index, int width, int height);
// Per byte of a frame, what the noise adds (a negative value takes away).
std::vector<std::int8_t> TestSceneNoise(int scene_index);
Frame RenderTestSceneOver(const Frame& background, const std::vector<std::int8_t>& noise, int scene_index,
                          std::int64_t time_ms);
// The same into out, whose pixel memory is reused when it has the background's size.
void RenderTestSceneInto(Frame& out, const Frame& background, const std::vector<std::int8_t>& noise,
                         int scene_index, std::int64_t time_ms);

// Where the moving object is at time_ms: centre and radius in pixels of a width x height
// frame. Pixels farther than radius + 1 from the centre show the background.
struct SceneObject {
    int centre_x = 0;
    int centre_y = 0;
    int radius = 0;
};
SceneObject TestSceneObject(int scene_index, std::int64_t time_ms, int width, int height);

class TestScene final : public FrameSource {
public:
    TestScene(int scene_index, int width, int height, std::function<std::int64_t()> now_ms);

    void Start() override;
    void Stop() override;
    // Renders the frame for the current time unless it is the one already rendered.
    std::shared_ptr<const Frame> Latest() override;
    SourceStatus Status() override;
    std::string Description() const override;

private:
    int scene_index_;
    int width_;
    int height_;
    std::function<std::int64_t()> now_ms_;
    bool running_ = false;
    std::shared_ptr<const Frame> last_;
    std::int64_t last_index_ = 0;
    std::unique_ptr<Frame> background_;
    std::vector<std::int8_t> noise_;
    // The frame before last: once nobody shows it any more, the next frame is drawn into its
    // memory rather than into a fresh allocation.
    std::shared_ptr<Frame> spare_;
};

}  // namespace platform
