#pragma once
// The mask of a kept frame against its kept background at another threshold: what the last
// tick would have shown with the slider where it is now. Works on copies; no file is read.

#include "detect/MaskCount.h"
#include "platform/graphics/Bitmap.h"

namespace activity {

changecam::MaskCount PreviewMask(const platform::TBitmap& frame, const platform::TBitmap& background, int threshold,
                                 platform::TBitmap& mask);

}  // namespace activity
