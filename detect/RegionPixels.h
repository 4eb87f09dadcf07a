#pragma once
// How many pixels of a scan line the region covers. A snapshot may be narrower than the
// region, or of a format with fewer bytes per pixel; only whole 3-byte pixels that lie inside
// the scan line are touched, so no loop reaches past the bytes that the bitmap owns.

#include <algorithm>
#include <cstddef>

#include "detect/FrameGeometry.h"

namespace changecam {

inline std::size_t RegionPixels(std::size_t scan_line_bytes) {
    return std::min(static_cast<std::size_t>(FrameWidth), scan_line_bytes / 3);
}

}  // namespace changecam
