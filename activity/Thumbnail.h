#pragma once
// A picture made smaller for the window, straight from the bitmap's bytes: nearest neighbour,
// in the format the screen paints without converting. Converting a whole frame first and then
// scaling it costs the tick several times more, the conversions running on a thread pool.

#include <QImage>

#include "activity/MaskThumbnail.h"
#include "platform/graphics/Bitmap.h"

namespace activity {

QImage Thumbnail(const platform::TBitmap& bitmap, int width, int height);
// The same into a width x height part of an RGB32 or ARGB32 image, whose left edge is at x:
// pictures side by side are made without a copy of each. Nothing is written for an empty bitmap.
void ThumbnailInto(const platform::TBitmap& bitmap, QImage& image, int x, int width, int height);
// A mask's sampled bits into its part of an RGB32 or ARGB32 image, white and black as
// ThumbnailInto makes the mask itself.
void ThumbnailInto(const MaskThumbnail& mask, QImage& image, int x);

}  // namespace activity
