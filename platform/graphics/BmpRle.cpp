#include "platform/graphics/BmpRle.h"

namespace platform::detail {
namespace {

// Where the next pixel goes. x may run past the row, where writes are dropped.
class TRleCursor {
public:
    explicit TRleCursor(TBitmapData& bitmap) : bitmap_(bitmap), four_bit_(bitmap.format == TPixelFormat::pf4bit) {}

    void Put(unsigned index) {
        if (x_ < bitmap_.width) {
            std::uint8_t* row = bitmap_.Row(bitmap_.height - 1 - static_cast<int>(row_));
            const auto ux = static_cast<std::size_t>(x_);
            if (!four_bit_) {
                row[ux] = static_cast<std::uint8_t>(index);
            } else if (ux & 1) {
                row[ux >> 1] = static_cast<std::uint8_t>((row[ux >> 1] & 0xF0u) | index);
            } else {
                row[ux >> 1] = static_cast<std::uint8_t>((row[ux >> 1] & 0x0Fu) | (index << 4));
            }
        }
        ++x_;
    }
    // Both return false once the cursor has left the picture.
    bool NextLine() {
        x_ = 0;
        return ++row_ < bitmap_.height;
    }
    bool Move(unsigned dx, unsigned dy) {
        // x is capped at the width, so any number of deltas cannot overflow it.
        x_ = x_ + dx < bitmap_.width ? x_ + dx : bitmap_.width;
        row_ += dy;
        return row_ < bitmap_.height;
    }
    bool FourBit() const { return four_bit_; }

private:
    TBitmapData& bitmap_;
    bool four_bit_;
    std::int64_t x_ = 0;
    std::int64_t row_ = 0;  // counted from the bottom, as the stream does
};

}  // namespace

void DecodeRle(const std::uint8_t* data, std::size_t size, TBitmapData& bitmap) {
    TRleCursor cursor(bitmap);
    std::size_t i = 0;
    while (size - i >= 2) {
        const unsigned count = data[i];
        const unsigned code = data[i + 1];
        i += 2;
        if (count > 0) {  // a run of one index, or of two alternating nibbles
            for (unsigned k = 0; k < count; ++k) {
                cursor.Put(!cursor.FourBit() ? code : (k & 1) ? (code & 0x0Fu) : (code >> 4));
            }
            continue;
        }
        if (code == 0) {
            if (!cursor.NextLine()) {
                return;
            }
        } else if (code == 1) {
            return;
        } else if (code == 2) {
            if (size - i < 2 || !cursor.Move(data[i], data[i + 1])) {
                return;
            }
            i += 2;
        } else {  // literal pixels, padded to an even number of bytes
            const std::size_t bytes = cursor.FourBit() ? (code + 1) / 2 : code;
            for (unsigned k = 0; k < code; ++k) {
                const std::size_t at = i + (cursor.FourBit() ? k / 2 : k);
                if (at >= size) {
                    return;
                }
                cursor.Put(!cursor.FourBit() ? data[at] : (k & 1) ? (data[at] & 0x0Fu) : (data[at] >> 4));
            }
            i += bytes + (bytes & 1);
            if (i > size) {
                return;
            }
        }
    }
}

}  // namespace platform::detail
