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

bool SamePixels(const platform::TBitmap& a, const platform::TBitmap& b) {
    if (a.Empty() || a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat() ||
        a.Palette() != b.Palette()) {
        return false;
    }
    const std::size_t bytes = a.ScanLineBytes();
    for (int y = 0; y < a.Height(); ++y) {
        if (!std::equal(a.ScanLine(y), a.ScanLine(y) + bytes, b.ScanLine(y))) return false;
    }
    return true;
}

void SharedPicture::CopyFrom(const platform::TBitmap& from) {
    // A background stays the same from tick to tick: reading it is cheaper than writing it,
    // and a picture left as it is may stay shared. A new frame differs in its first rows.
    if (SamePixels(*picture_, from)) return;
    if (picture_.use_count() > 1) picture_ = std::make_shared<platform::TBitmap>();
    CopyPixels(*picture_, from);
}

}  // namespace activity
