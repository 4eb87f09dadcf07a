#pragma once
// The gray conversion and the change mask written as plain per-pixel loops over the region,
// the yardstick for the vector kernels.

#include "platform/graphics/Bitmap.h"

namespace changecam::bench {

void PlainConvertToGray(platform::TBitmap& bitmap);
void PlainBuildChangeMask(const platform::TBitmap& background, platform::TBitmap& frame, int threshold);

}  // namespace changecam::bench
