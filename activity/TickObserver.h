#pragma once
// What a detection tick tells whoever watches it, one channel at a time. The tick calls these
// on the user-interface thread while it works; an observer copies what it wants to keep.

#include "detect/MaskCount.h"
#include "platform/graphics/Bitmap.h"

namespace activity {

class TickObserver {
public:
    virtual ~TickObserver() = default;
    // The channel's fresh 24-bit frame, before it is turned into its mask.
    virtual void FrameTaken(int channel, const platform::TBitmap& frame) = 0;
    // The channel's mask is built: how much of the region changed at which threshold, against
    // which background. The background is the channel's own, which changes only between a call
    // of BackgroundTaken and the next tick: an observer keeps a copy of it once, not each tick.
    virtual void MaskBuilt(int channel, const platform::TBitmap& background, const platform::TBitmap& mask,
                           changecam::MaskCount count, int threshold) = 0;
    // The channel's background may have been written since the last tick: by a capture, whole
    // or stopped halfway by an error, or before this observer was in place. Called on the way
    // out of whatever wrote it, so it must not throw.
    virtual void BackgroundTaken(int channel) noexcept = 0;
};

}  // namespace activity
