#pragma once
// The picture a view shows: a bitmap of its own, filled by copying.

#include "platform/graphics/Bitmap.h"

namespace platform {

class TPicture {
public:
    // Stores a copy; later changes to the source do not reach the picture.
    void Assign(const TBitmap& bitmap);
    const TBitmap& Bitmap() const;
    TBitmap& Bitmap();
    bool Empty() const;

private:
    TBitmap bitmap_;
};

}  // namespace platform
