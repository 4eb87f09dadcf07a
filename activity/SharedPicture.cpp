/*
 * Refills a kept picture without disturbing holders of the earlier one: shared storage is
 * replaced, then the pixels are overwritten in place where size and format allow.
 */
#include "activity/SharedPicture.h"

#include <algorithm>

namespace activity {

void CopyPixels(platform::TBitmap& to, const platform::TBitmap& from) {
    const bool same = !from.Empty() && to.Width() == from.Width() && to.Height() == from.Height() &&
                      to.PixelFormat() == platform::TPixelFormat::pf24bit &&
                      from.PixelFormat() == platform::TPixelFormat::pf24bit;
    if (!same) {
        to.Assign(from);
        return;
    }
    const std::size_t bytes = from.ScanLineBytes();
    for (int y = 0; y < from.Height(); ++y) {
        const std::uint8_t* row = from.ScanLine(y);
        std::copy(row, row + bytes, to.ScanLine(y));
    }
}

void SharedPicture::CopyFrom(const platform::TBitmap& from) {
    // Must come before the copy: above one, a Share() holder still has this bitmap, and writing
    // would change it.
    if (picture_.use_count() > 1) picture_ = std::make_shared<platform::TBitmap>();
    CopyPixels(*picture_, from);
}

}  // namespace activity
