/*
 * Builds the three colour planes and fills them from a picture. AllocatePlanes has to succeed
 * before FillPlanes, which rejects a missing table but takes the rows inside it for granted. The
 * blocks come through the virtual calls of PlaneAllocator, and unique_ptr ownership frees them,
 * even those of a half-built set.
 */
#include "detect/ColourPlanes.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>

#include "detect/FrameGeometry.h"
#include "detect/RegionPixels.h"

namespace changecam {

namespace {

constexpr auto kWidth = static_cast<std::size_t>(FrameWidth);
constexpr auto kHeight = static_cast<std::size_t>(FrameHeight);

Plane NewPlane(PlaneAllocator& allocator) {
    Plane plane = allocator.NewTable();
    for (std::size_t y = 0; y < kHeight; ++y) {
        plane[y] = allocator.NewRow();
    }
    return plane;
}

}  // namespace

Plane PlaneAllocator::NewTable() { return std::make_unique<PlaneRow[]>(kHeight); }

// make_unique value-initialises the array, which is where the zeros come from.
PlaneRow PlaneAllocator::NewRow() { return std::make_unique<std::uint8_t[]>(kWidth); }

void AllocatePlanes(Plane& red, Plane& green, Plane& blue) {
    PlaneAllocator heap;
    AllocatePlanes(red, green, blue, heap);
}

void AllocatePlanes(Plane& red, Plane& green, Plane& blue, PlaneAllocator& allocator) {
    // Released first, so the old and the new set don't take up memory together; after a failure
    // the old values are gone too.
    red.reset();
    green.reset();
    blue.reset();
    // Built aside and handed over only when complete, so that a failure part way leaves the
    // three planes empty rather than half built.
    Plane new_red = NewPlane(allocator);
    Plane new_green = NewPlane(allocator);
    Plane new_blue = NewPlane(allocator);
    red = std::move(new_red);
    green = std::move(new_green);
    blue = std::move(new_blue);
}

void FillPlanes(const platform::TBitmap& colours, Plane& red, Plane& green, Plane& blue) {
    if (!red || !green || !blue) {
        throw std::invalid_argument("the colour planes are not allocated");
    }
    // A negative height becomes 0 before the cast, which would otherwise turn it into a huge
    // count.
    const std::size_t rows = std::min(kHeight, static_cast<std::size_t>(std::max(colours.Height(), 0)));
    const std::size_t pixels = rows == 0 ? 0 : RegionPixels(colours.ScanLineBytes());
    for (std::size_t y = 0; y < kHeight; ++y) {
        std::uint8_t* r = red[y].get();
        std::uint8_t* g = green[y].get();
        std::uint8_t* b = blue[y].get();
        std::size_t x = 0;
        if (y < rows) {
            const std::uint8_t* line = colours.ScanLine(static_cast<int>(y));
            for (; x < pixels; ++x) {
                b[x] = line[3 * x];
                g[x] = line[3 * x + 1];
                r[x] = line[3 * x + 2];
            }
        }
        // x stands where copying stopped: at 0 for a missing row, which is cleared whole, or at
        // 200 for a 200-pixel line, which has columns 200 to 319 cleared.
        std::fill(r + x, r + kWidth, std::uint8_t{0});
        std::fill(g + x, g + kWidth, std::uint8_t{0});
        std::fill(b + x, b + kWidth, std::uint8_t{0});
    }
}

}  // namespace changecam
