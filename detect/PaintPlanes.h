#pragma once
// Paints the region of a canvas from the colour planes, row by row from the top, each row
// left to right, one pixel write per pixel: colour red | green << 8 | blue << 16. Writes that
// fall outside the canvas's bitmap have no effect. Scan line y of `background` is fetched once
// for each row y before that row is painted, and its bytes are not read; a background with
// fewer than FrameHeight rows raises "Scan line index out of range" at the first row it
// lacks, the rows above it painted. Throws std::invalid_argument for planes that are not
// allocated.

#include "detect/ColourPlanes.h"
#include "platform/graphics/Bitmap.h"

namespace changecam {

void PaintPlanes(platform::TCanvas& canvas, const platform::TBitmap& background, const Plane& red,
                 const Plane& green, const Plane& blue);

}  // namespace changecam
