/*
 * Draws a moving disc over a textured background with noise, all computed from the scene index and
 * the time. The slow parts, background and noise table, are made once; RenderTestSceneInto then
 * combines them for one moment, adding noise to the whole background and painting the disc on top.
 * TestScene keeps those parts between calls and does its drawing inside Latest, on the caller's
 * thread, with no thread or lock of its own. Only the parity of the scene index chooses the look,
 * so indexes 0 and 2 draw the same picture.
 */
#include "platform/video/TestScene.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/video/LossReasons.h"
#include "platform/video/SourceNames.h"

namespace platform {
namespace {

// The scene is drawn on a 320 x 240 canvas and scaled to the asked size.
constexpr int kCanvasWidth = 320;
constexpr int kCanvasHeight = 240;
constexpr int kObjectRadius = 24;

// Each step can be undone, so different inputs give different outputs, but 0 stays 0.
std::uint32_t Mix(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

// The arguments are folded in one inside the other, so swapping two of them changes the result.
// The 1 added to d keeps the innermost Mix from starting at 0, which it would return unchanged.
std::uint32_t Hash(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return Mix(a * 0x9e3779b9U ^ Mix(b * 0x85ebca6bU ^ Mix(c * 0xc2b2ae35U ^ Mix(d + 1U))));
}

struct Bgr {
    int b;
    int g;
    int r;
};

// Gray values of both backgrounds stay within 80..170 so that the object (near white in
// one scene, near black in the other) differs from every background pixel by at least 60.
Bgr Bricks(int x, int y) {
    const int row = y / 16;
    // Odd rows move by half a brick, so the upright joints do not line up: row 0 has them at x = 0
    // and 32, row 1 at 16 and 48.
    const int shifted = x + (row % 2) * 16;
    const int column = shifted / 32;
    const bool mortar = (y % 16) < 2 || (shifted % 32) < 2;
    if (mortar) return {95, 100, 105};
    const auto tone = static_cast<int>(Hash(static_cast<std::uint32_t>(row),
                                            static_cast<std::uint32_t>(column), 7U, 0U) %
                                       30U);
    // Dividing by 3 gives each 3 x 3 block of canvas pixels one grain value, 0 to 8.
    const int grain = static_cast<int>(
        Hash(static_cast<std::uint32_t>(x / 3), static_cast<std::uint32_t>(y / 3), 11U, 0U) %
        9U);
    return {85 + tone / 2 + grain, 105 + tone + grain, 150 + tone / 2 + grain};
}

Bgr Tiles(int x, int y) {
    // Diagonal bands 12 pixels wide along x + y: a sum of 0 to 11 gives 0, 12 to 23 gives 1, then
    // 0 again.
    const int stripe = ((x + y) / 12) % 2;
    const bool tile_edge = (x % 40) < 2 || (y % 40) < 2;
    if (tile_edge) return {120, 120, 110};
    // Brightens from 0 at the top left to 29 + 19 = 48 at the bottom right.
    const int shade = (x * 30) / kCanvasWidth + (y * 20) / kCanvasHeight;
    const int grain = static_cast<int>(
        Hash(static_cast<std::uint32_t>(x / 2), static_cast<std::uint32_t>(y / 2), 13U, 1U) %
        7U);
    return {140 + shade + grain - stripe * 25, 120 + shade / 2 + grain - stripe * 20,
            80 + grain - stripe * 10};
}

std::uint8_t Clamp(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// A triangle wave running 0 .. span .. 0 over `period` frames.
int Bounce(std::int64_t frame, int period, int span) {
    // The period must be at least 2, since half is the divisor below.
    const std::int64_t half = period / 2;
    std::int64_t phase = frame % period;
    // The remainder of a negative frame is negative in C++: with a period of 180, frame -1 gives
    // -1 and becomes 179, so the wave runs on smoothly through time 0.
    if (phase < 0) phase += period;
    // With period 180 and span 272, phase 45 gives 45 * 272 / 90 = 136 on the way up, and phase
    // 135 gives the same on the way down.
    const std::int64_t up = phase <= half ? phase : period - phase;
    return static_cast<int>(up * span / half);
}

// Adding 2 before the second remainder keeps negative indexes at 0 or 1: -1 gives -1, then 1.
int SceneParity(int scene_index) { return ((scene_index % 2) + 2) % 2; }

}  // namespace

std::int64_t TestSceneFrameIndex(std::int64_t time_ms) {
    const std::int64_t scaled = time_ms * kTestSceneFps;
    // Plain division would round negative times towards zero and show frame 0 for twice as long.
    // At -1 ms, scaled is -30 and the result is -(1029 / 1000) = -1.
    return scaled >= 0 ? scaled / 1000 : -((-scaled + 999) / 1000);
}

SceneObject TestSceneObject(int scene_index, std::int64_t time_ms, int width, int height) {
    const std::int64_t frame = TestSceneFrameIndex(time_ms);
    const int parity = SceneParity(scene_index);
    // The centre stays one radius from each edge, so it travels 272 pixels across and 192 down and
    // the disc is never cut off on the canvas.
    const int span_x = kCanvasWidth - 2 * kObjectRadius;
    const int span_y = kCanvasHeight - 2 * kObjectRadius;
    // Different periods on the two axes make the object sweep most of the picture.
    const int cx = kObjectRadius + Bounce(frame + parity * 50, 180, span_x);
    // Periods of 180 and 132 frames meet again after 1980 frames, so the path repeats every 66
    // seconds. The parity offsets keep the two scenes' objects at different places at the same
    // time.
    const int cy = kObjectRadius + Bounce(frame + parity * 20, 132, span_y);
    SceneObject object;
    object.centre_x = cx * width / kCanvasWidth;
    object.centre_y = cy * height / kCanvasHeight;
    // Scaled by the shorter side, so the object stays round in any shape of frame: 48 at 640 x
    // 480. The floor of 2 keeps it visible in tiny ones.
    object.radius = std::max(2, kObjectRadius * std::min(width, height) / kCanvasHeight);
    return object;
}

Frame RenderTestSceneBackground(int scene_index, int width, int height) {
    const int parity = SceneParity(scene_index);
    Frame frame = SolidFrame(width, height);
    for (int y = 0; y < height; ++y) {
        // Takes the canvas row that falls on this output row, without blending: at a height of 480
        // each canvas row is drawn twice.
        const int cy = y * kCanvasHeight / height;
        std::uint8_t* p = frame.MutableRow(y);
        for (int x = 0; x < width; ++x, p += kFrameBytesPerPixel) {
            const int cx = x * kCanvasWidth / width;
            const Bgr base = parity == 0 ? Bricks(cx, cy) : Tiles(cx, cy);
            p[0] = Clamp(base.b);
            p[1] = Clamp(base.g);
            p[2] = Clamp(base.r);
        }
    }
    return frame;
}

std::vector<std::int8_t> TestSceneNoise(int scene_index) {
    std::vector<std::int8_t> noise(kTestSceneNoiseTable, 0);
    constexpr std::uint32_t kSpan = 2 * kTestSceneNoise + 1;
    const auto parity = static_cast<std::uint32_t>(SceneParity(scene_index));
    for (std::size_t i = 0; i < kTestSceneNoiseTable; ++i) {
        // Leaving these entries at 0 lets AddNoise run over whole pixels without changing the
        // fourth byte.
        if (i % kFrameBytesPerPixel == 3) continue;  // the unused byte
        const std::uint32_t h = Hash(static_cast<std::uint32_t>(i), parity, 17U, 0U);
        // The remainder is 0 to 6, which becomes -3 to 3.
        noise[i] = static_cast<std::int8_t>(static_cast<int>(h % kSpan) - kTestSceneNoise);
    }
    return noise;
}

namespace {

// out = in + noise, saturating at 0 and 255, over n bytes.
void AddNoise(const std::uint8_t* in, const std::int8_t* noise, std::uint8_t* out, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Flipping the top bit maps 0..255 onto -128..127, where a signed saturating add clamps
    // exactly where the unsigned picture must.
    const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
    // Input 254 with noise 3 becomes 126 after the flip, saturates at 127 and flips back to 255.
    // The loads and stores are unaligned because the noise may start at any whole pixel.
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)), flip);
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(noise + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_xor_si128(_mm_adds_epi8(v, d), flip));
    }
#endif
    // Finishes the last bytes, fewer than 16 with SSE2, or does them all without it; both ways
    // give the same values.
    for (; i < n; ++i) out[i] = Clamp(in[i] + noise[i]);
}

// Where in the noise table the frame's first byte reads: a whole pixel, moving every frame.
std::size_t NoiseStart(std::int64_t frame_index) {
    const std::size_t mask = kTestSceneNoiseTable - 1;
    // The mask keeps the start inside the table, and clearing the low bits puts it on a pixel
    // boundary. Off that boundary, the table's zero entries would fall on a colour and noise would
    // reach the fourth byte.
    return (Mix(static_cast<std::uint32_t>(frame_index) * 0x9e3779b9U) & mask) & ~(kFrameBytesPerPixel - 1);
}

}  // namespace

void RenderTestSceneInto(Frame& out, const Frame& background, const std::vector<std::int8_t>& noise,
                         int scene_index, std::int64_t time_ms) {
    const int width = background.width;
    const int height = background.height;
    // The drawing below writes to out.bgrx, so a frame that borrows its pixels is replaced even
    // when its size fits.
    if (out.width != width || out.height != height || out.borrowed != nullptr) {
        out = SolidFrame(width, height);
    }
    const int parity = SceneParity(scene_index);
    const std::int64_t frame_index = TestSceneFrameIndex(time_ms);
    // Frame 0 gets sequence 1; times before 0 all get 0.
    out.sequence = frame_index >= 0 ? static_cast<std::uint64_t>(frame_index) + 1U : 0U;

    // Sensor noise over the background: the table read from a place that changes every frame,
    // wrapping at its end. Both frames are packed, so the rows run on as one line of bytes.
    const std::size_t total = background.stride * static_cast<std::size_t>(height);
    const std::size_t start = NoiseStart(frame_index);
    // A table of any other length means a picture without noise rather than a read past its end.
    const bool noisy = noise.size() == kTestSceneNoiseTable;
    if (noisy) {
        std::size_t done = 0;
        std::size_t from = start;
        while (done < total) {
            // Each run ends at the end of the picture or of the table, whichever is nearer. A 320
            // x 240 frame has 307200 bytes and the table 262144, so a start of 200000 gives runs
            // of 62144 and 245056.
            const std::size_t run = std::min(total - done, kTestSceneNoiseTable - from);
            AddNoise(background.Pixels() + done, noise.data() + from, out.bgrx.data() + done, run);
            done += run;
            from = 0;
        }
    } else {
        std::copy_n(background.Pixels(), total, out.bgrx.data());
    }

    // The object, with the same noise on it.
    const SceneObject object = TestSceneObject(scene_index, time_ms, width, height);
    const Bgr ink = parity == 0 ? Bgr{230, 245, 250} : Bgr{25, 20, 15};
    const std::int64_t r2 = static_cast<std::int64_t>(object.radius) * object.radius;
    // Rows and columns are cut to the frame, because a radius raised to 2 can reach past the edges
    // of a very small one.
    for (int y = std::max(0, object.centre_y - object.radius); y <= std::min(height - 1, object.centre_y + object.radius);
         ++y) {
        const std::int64_t dy = y - object.centre_y;
        for (int x = std::max(0, object.centre_x - object.radius);
             x <= std::min(width - 1, object.centre_x + object.radius); ++x) {
            const std::int64_t dx = x - object.centre_x;
            if (dx * dx + dy * dy > r2) continue;
            std::uint8_t* p = out.MutableAt(x, y);
            const int values[3] = {ink.b, ink.g, ink.r};
            const std::size_t byte = static_cast<std::size_t>(p - out.bgrx.data());
            for (std::size_t c = 0; c < 3; ++c) {
                // The same table entry the background pass used for this byte, so the noise runs
                // on unbroken across the disc. The mask wraps the index, which works because the
                // table length is a power of two.
                const std::size_t at = (start + byte + c) & (kTestSceneNoiseTable - 1);
                p[c] = noisy ? Clamp(values[c] + noise[at]) : static_cast<std::uint8_t>(values[c]);
            }
        }
    }
}

Frame RenderTestSceneOver(const Frame& background, const std::vector<std::int8_t>& noise, int scene_index,
                          std::int64_t time_ms) {
    Frame frame;
    RenderTestSceneInto(frame, background, noise, scene_index, time_ms);
    return frame;
}

// Builds the background and noise anew on each call, so it suits single frames; for a running
// picture keep them and use RenderTestSceneInto.
Frame RenderTestScene(int scene_index, std::int64_t time_ms, int width, int height) {
    return RenderTestSceneOver(RenderTestSceneBackground(scene_index, width, height), TestSceneNoise(scene_index),
                               scene_index, time_ms);
}

TestScene::TestScene(int scene_index, int width, int height,
                     std::function<std::int64_t()> now_ms)
    : scene_index_(scene_index), width_(width), height_(height), now_ms_(std::move(now_ms)) {}

void TestScene::Start() { running_ = true; }

void TestScene::Stop() { running_ = false; }

std::shared_ptr<const Frame> TestScene::Latest() {
    // A stopped scene keeps showing its last frame, or returns null if none was ever drawn.
    if (!running_) return last_;
    const std::int64_t now = now_ms_();
    const std::int64_t index = TestSceneFrameIndex(now);
    // Calls within one frame time share a picture: 0 to 33 ms are all index 0, and 34 ms starts
    // index 1.
    if (!last_ || index != last_index_) {
        // The still background is drawn once; each frame adds the object and the noise.
        if (!background_) {
            background_ = std::make_unique<Frame>(RenderTestSceneBackground(scene_index_, width_, height_));
            noise_ = TestSceneNoise(scene_index_);
        }
        // Only this object holds spare_ once its count is one: nobody can still be reading it.
        std::shared_ptr<Frame> next = spare_ && spare_.use_count() == 1 ? std::move(spare_) : std::make_shared<Frame>();
        RenderTestSceneInto(*next, *background_, noise_, scene_index_, now);
        // The cast is sound because every frame here was created non-const. The order matters:
        // last_ must move to spare_ before next replaces it. A spare still being read is let go
        // here and lives on with its readers.
        spare_ = std::const_pointer_cast<Frame>(std::move(last_));
        last_ = std::move(next);
        last_index_ = index;
    }
    return last_;
}

SourceStatus TestScene::Status() {
    SourceStatus status;
    status.live = running_;
    if (!running_) status.problem = Description() + " " + kStopped;
    return status;
}

std::string TestScene::Description() const {
    // Numbers shown to the user start at 1, so scene index 0 is scene 1.
    return FillIn(kTestSceneNumbered, {std::to_string(scene_index_ + 1)});
}

}  // namespace platform
