#pragma once
// A picture kept from a tick and handed on without copying: change events hold the very frame
// the monitor kept. A new tick writes into the kept storage when nobody else holds it, and
// into a fresh picture when an event does, so that an event's picture never changes under it.
// A 320 x 240 frame is a quarter of a megabyte: copying it into storage that is already there
// costs a memcpy, where a new allocation of that size also costs its page faults.

#include <memory>

#include "platform/graphics/Bitmap.h"

namespace activity {

class SharedPicture {
public:
    SharedPicture() : picture_(std::make_shared<platform::TBitmap>()) {}

    const platform::TBitmap& operator*() const { return *picture_; }
    const platform::TBitmap* operator->() const { return picture_.get(); }
    // The picture as it is now; later ticks leave it as it is.
    std::shared_ptr<const platform::TBitmap> Share() const { return picture_; }

    // The pixels of `from`, in the storage kept when it is ours alone and of the same size.
    void CopyFrom(const platform::TBitmap& from);

private:
    std::shared_ptr<platform::TBitmap> picture_;
};

// Copies `from` into `to`, row by row into the storage `to` has when both are 24-bit pictures
// of the same size; otherwise as a deep copy.
void CopyPixels(platform::TBitmap& to, const platform::TBitmap& from);

}  // namespace activity
