/*
 * Converts a bitmap to a 24-bit QImage, going through a converted copy when the pixel format
 * differs.
 */
#include "platform/widgets/BitmapImage.h"

#include <cstring>

namespace platform {

QImage ToQImage(const TBitmap& bitmap) {
    if (bitmap.Empty()) return {};
    if (bitmap.PixelFormat() != TPixelFormat::pf24bit) {
        TBitmap rgb(bitmap);
        rgb.SetPixelFormat(TPixelFormat::pf24bit);
        return ToQImage(rgb);
    }
    const TBitmap& rgb = bitmap;  // masks and backgrounds are 24-bit already: no copy
    QImage image(rgb.Width(), rgb.Height(), QImage::Format_BGR888);
    for (int y = 0; y < rgb.Height(); ++y) {
        // Row by row, since QImage pads rows to 4 bytes: 3 pixels take 9 bytes of 12.
        std::memcpy(image.scanLine(y), rgb.ScanLine(y), rgb.ScanLineBytes());
    }
    return image;
}

}  // namespace platform
