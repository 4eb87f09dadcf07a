#pragma once
// A picture made smaller for the window, straight from the bitmap's bytes: nearest neighbour,
// in the format the screen paints without converting. Converting a whole frame first and then
// scaling it costs the tick several times more, the conversions running on a thread pool.

#include <QImage>

#include "platform/graphics/Bitmap.h"

namespace activity {

QImage Thumbnail(const platform::TBitmap& bitmap, int width, int height);

}  // namespace activity
