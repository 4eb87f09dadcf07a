/*
 * Ranks every usable mode by a three-part key in one pass and keeps the index of the lowest.
 */
#include "platform/video/CameraModes.h"

#include <cstddef>
#include <cstdint>
#include <tuple>

namespace platform {
namespace {

int FormatRank(const CameraMode& mode) {
    if (mode.media == "image/jpeg") return 0;
    if (mode.media == "video/x-raw" && mode.format == "YUY2") return 1;
    if (mode.media == "video/x-raw") return 2;
    return 3;
}

}  // namespace

int ChooseCameraMode(const std::vector<CameraMode>& modes, int width, int height) {
    int best = -1;
    // Lower sorts first: (does not cover, area or minus area, format rank).
    std::tuple<bool, std::int64_t, int> best_key{};
    for (std::size_t i = 0; i < modes.size(); ++i) {
        const CameraMode& mode = modes[i];
        // Modes without a positive size are skipped, so -1 also comes back when none is usable.
        if (mode.width <= 0 || mode.height <= 0) continue;
        const bool covers = mode.width >= width && mode.height >= height;
        const std::int64_t area = static_cast<std::int64_t>(mode.width) * mode.height;
        // For 640x480 wanted, 1280x720 gives (false, 921600) and 320x240 gives (true, -76800):
        // false sorts first, and negating the area favours the largest among modes too small.
        const std::tuple<bool, std::int64_t, int> key{!covers, covers ? area : -area,
                                                      FormatRank(mode)};
        if (best < 0 || key < best_key) {
            best = static_cast<int>(i);
            best_key = key;
        }
    }
    return best;
}

}  // namespace platform
