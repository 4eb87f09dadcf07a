/*
 * Turns three colour planes into single pixel writes on a canvas, with a row fetch from the
 * background ahead of each painted row.
 */
#include "detect/PaintPlanes.h"

#include <cstddef>
#include <stdexcept>

#include "detect/FrameGeometry.h"
#include "platform/graphics/Color.h"

namespace changecam {

void PaintPlanes(platform::TCanvas& canvas, const platform::TBitmap& background, const Plane& red,
                 const Plane& green, const Plane& blue) {
    // Tests the tables only; their rows must exist too, as AllocatePlanes leaves them.
    if (!red || !green || !blue) {
        throw std::invalid_argument("the colour planes are not allocated");
    }
    for (int y = 0; y < FrameHeight; ++y) {
        // Fetched for its range error alone: 100 rows stop the painting at y = 100.
        static_cast<void>(background.ScanLine(y));
        const auto row = static_cast<std::size_t>(y);
        for (int x = 0; x < FrameWidth; ++x) {
            const auto column = static_cast<std::size_t>(x);
            canvas.SetPixel(x, y, platform::MakeColor(red[row][column], green[row][column], blue[row][column]));
        }
    }
}

}  // namespace changecam
