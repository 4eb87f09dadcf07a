#pragma once
// Turns the region of a 24-bit picture gray in place: each pixel's three bytes all become
// (b0 + b1 + b2) / 3, truncated. Rows are taken from the top; a picture with fewer than
// FrameHeight rows raises "Scan line index out of range" at the first row it lacks, the rows
// above it already gray. Of a narrower picture only the pixels it has are touched; of a larger
// one the rest keeps its colours.

#include "detect/RowKernels.h"
#include "platform/graphics/Bitmap.h"

namespace changecam {

void ConvertToGray(platform::TBitmap& bitmap);

// The same with a chosen kernel set, for comparing the sets against each other.
void ConvertToGray(platform::TBitmap& bitmap, KernelSet kernels);

}  // namespace changecam
