#include "activity/Thumbnail.h"

#include <vector>

namespace activity {

QImage Thumbnail(const platform::TBitmap& bitmap, int width, int height) {
    if (bitmap.Empty() || width <= 0 || height <= 0) return {};
    if (bitmap.PixelFormat() != platform::TPixelFormat::pf24bit) {
        platform::TBitmap rgb(bitmap);
        rgb.SetPixelFormat(platform::TPixelFormat::pf24bit);
        return Thumbnail(rgb, width, height);
    }
    QImage image(width, height, QImage::Format_RGB32);
    std::vector<int> from_x(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) from_x[static_cast<std::size_t>(x)] = 3 * (x * bitmap.Width() / width);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = bitmap.ScanLine(y * bitmap.Height() / height);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = row + from_x[static_cast<std::size_t>(x)];
            out[x] = qRgb(p[2], p[1], p[0]);
        }
    }
    return image;
}

}  // namespace activity
