/*
 * Gives access to single pixels of the canvas's bitmap. Positions outside it are ignored on
 * writing and read as kInvalidColor.
 */
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BitmapImpl.h"
#include "platform/graphics/PixelConvert.h"

namespace platform {

namespace {

bool Inside(const TBitmap& bitmap, int x, int y) {
    return !bitmap.Empty() && x >= 0 && y >= 0 && x < bitmap.Width() && y < bitmap.Height();
}

}  // namespace

void TCanvas::SetPixel(int x, int y, TColor color) {
    if (!Inside(*bitmap_, x, y)) {
        return;
    }
    // WritePixel handles these two formats only, so drawing one pixel converts the whole bitmap,
    // and it stays pf24bit afterwards.
    if (bitmap_->PixelFormat() != TPixelFormat::pf24bit && bitmap_->PixelFormat() != TPixelFormat::pf32bit) {
        bitmap_->SetPixelFormat(TPixelFormat::pf24bit);
    }
    detail::WritePixel(bitmap_->impl_->data, x, y, color);
}

TColor TCanvas::Pixel(int x, int y) const {
    if (!Inside(*bitmap_, x, y)) {
        return kInvalidColor;
    }
    return detail::ReadPixel(bitmap_->impl_->data, x, y);
}

}  // namespace platform
