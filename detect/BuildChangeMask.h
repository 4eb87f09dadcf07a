#pragma once
// Turns the region of a 24-bit frame into its change mask against a background, in place:
// a pixel becomes white (three 255s) when its gray value differs from byte 3x of the
// background's scan line by more than `threshold`, strictly, and black (three 0s) otherwise.
// The background is read only at byte 3x of each pixel: the gray value for a background made
// gray by ConvertToGray.
//
// Scan line y of the background is fetched before scan line y of the frame, row by row from
// the top, so a bitmap with fewer than FrameHeight rows raises "Scan line index out of range"
// at the first row it lacks, the rows above it already masked. Only the pixels that both
// bitmaps hold as whole 3-byte pixels are processed; the rest of the frame keeps its colours.
// `threshold` runs from 0 to 255; values outside are taken as the nearer end.

#include "detect/MaskCount.h"
#include "detect/RowKernels.h"
#include "platform/graphics/Bitmap.h"

namespace changecam {

void BuildChangeMask(const platform::TBitmap& background, platform::TBitmap& frame, int threshold);

// The same with a chosen kernel set, for comparing the sets against each other.
void BuildChangeMask(const platform::TBitmap& background, platform::TBitmap& frame, int threshold,
                     KernelSet kernels);

// The same mask, with how many of the compared pixels turned white: the count comes out of
// the same pass over the pixels.
MaskCount BuildCountedChangeMask(const platform::TBitmap& background, platform::TBitmap& frame, int threshold);
MaskCount BuildCountedChangeMask(const platform::TBitmap& background, platform::TBitmap& frame, int threshold,
                                 KernelSet kernels);

}  // namespace changecam
