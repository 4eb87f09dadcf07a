/*
 * Copies the frame into `mask` first, since the mask is built in place there and the frame must
 * survive.
 */
#include "activity/PreviewMask.h"

#include "detect/BuildChangeMask.h"

namespace activity {

changecam::MaskCount PreviewMask(const platform::TBitmap& frame, const platform::TBitmap& background, int threshold,
                                 platform::TBitmap& mask) {
    mask.Assign(frame);
    return changecam::BuildCountedChangeMask(background, mask, threshold);
}

}  // namespace activity
