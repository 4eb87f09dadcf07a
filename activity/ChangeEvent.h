#pragma once
// One tick of one camera whose share of change was above that camera's level.

#include <cstdint>
#include <memory>

#include "activity/MaskThumbnail.h"
#include "platform/graphics/Bitmap.h"

namespace activity {

struct ChangeEvent {
    int camera = 1;
    std::int64_t unix_ms = 0;
    double percent = 0;
    // Shared with the monitor and the list, never written again.
    std::shared_ptr<const platform::TBitmap> frame;  // the camera's frame as the tick took it
    // What the frame was compared with and at which threshold: the tick's mask made again
    // when the event is shown larger. The same background is shared by every tick until the
    // next one is taken.
    std::shared_ptr<const platform::TBitmap> background;
    int threshold = 0;
    MaskThumbnail mask;  // its mask as the list's row shows it
};

}  // namespace activity
