#pragma once
// How much of the compared area a change mask marks as changed.

#include <cstddef>

namespace changecam {

struct MaskCount {
    std::size_t white = 0;     // pixels that turned white
    std::size_t compared = 0;  // pixels of the region that were compared

    // White pixels in percent of the compared ones; 0 when nothing was compared.
    double Percent() const {
        return compared == 0 ? 0.0 : 100.0 * static_cast<double>(white) / static_cast<double>(compared);
    }
};

}  // namespace changecam
