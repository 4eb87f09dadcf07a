#pragma once
// What a TBitmap holds, shared by the bitmap and its canvas only.

#include "platform/graphics/BitmapData.h"

namespace platform::detail {

struct TBitmapImpl {
    TBitmapData data;
};

}  // namespace platform::detail
