#pragma once
#include <QImage>

#include "platform/graphics/Bitmap.h"

namespace platform {

// A Qt image of a bitmap's colours, whatever its pixel format.
QImage ToQImage(const TBitmap& bitmap);

}  // namespace platform
