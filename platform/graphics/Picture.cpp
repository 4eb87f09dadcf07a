/*
 * Passes each call on to the one bitmap held, whose emptiness is the picture's own.
 */
#include "platform/graphics/Picture.h"

namespace platform {

void TPicture::Assign(const TBitmap& bitmap) { bitmap_.Assign(bitmap); }

const TBitmap& TPicture::Bitmap() const { return bitmap_; }

TBitmap& TPicture::Bitmap() { return bitmap_; }

bool TPicture::Empty() const { return bitmap_.Empty(); }

}  // namespace platform
