#pragma once
// The colour planes of a background capture: one plane each for red, green and blue, each a
// table of FrameHeight row pointers to rows of FrameWidth bytes that are separate blocks.
// Value [y][x] belongs to pixel x of scan line y of the region.

#include <cstdint>
#include <memory>

#include "platform/graphics/Bitmap.h"

namespace changecam {

using PlaneRow = std::unique_ptr<std::uint8_t[]>;
using Plane = std::unique_ptr<PlaneRow[]>;

// Where the blocks of the planes come from. The default takes them from the heap; a test
// derives from it to make a chosen allocation fail with std::bad_alloc.
class PlaneAllocator {
public:
    PlaneAllocator() = default;
    PlaneAllocator(const PlaneAllocator&) = delete;
    PlaneAllocator& operator=(const PlaneAllocator&) = delete;
    virtual ~PlaneAllocator() = default;

    // A table of FrameHeight empty row pointers.
    virtual Plane NewTable();
    // A row of FrameWidth bytes, all 0, so that a plane never holds undefined values.
    virtual PlaneRow NewRow();
};

// Releases the planes held, then allocates a new set: the table of the red plane, its rows
// from scan line 0 down, then the same for green and for blue, 3 + 3 * FrameHeight blocks in
// all. Every value is 0. Throws std::bad_alloc when memory runs out; the planes are then left
// empty and nothing is leaked.
void AllocatePlanes(Plane& red, Plane& green, Plane& blue);
void AllocatePlanes(Plane& red, Plane& green, Plane& blue, PlaneAllocator& allocator);

// Copies the colours of the region of a 24-bit picture into allocated planes: red from byte
// 3x + 2, green from 3x + 1 and blue from 3x of each scan line. Where the picture has no pixel
// (fewer rows, or narrower, than the region) the planes hold 0. Throws std::invalid_argument
// for planes that are not allocated.
void FillPlanes(const platform::TBitmap& colours, Plane& red, Plane& green, Plane& blue);

}  // namespace changecam
