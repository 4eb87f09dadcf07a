#pragma once
// One tick of one camera whose share of change was above that camera's level.

#include <cstdint>
#include <memory>

#include "platform/graphics/Bitmap.h"

namespace activity {

struct ChangeEvent {
    int camera = 1;
    std::int64_t unix_ms = 0;
    double percent = 0;
    // Shared with the monitor and the list, never written again.
    std::shared_ptr<const platform::TBitmap> frame;  // the camera's frame as the tick took it
    std::shared_ptr<const platform::TBitmap> mask;   // its mask
};

}  // namespace activity
