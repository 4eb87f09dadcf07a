#pragma once
// What a TBitmap holds, shared by the bitmap and its canvas only.

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BitmapData.h"

namespace platform {

struct TBitmap::Impl {
    detail::TBitmapData data;
};

}  // namespace platform
