/*
 * Implements the bitmap as a thin owner of one pixel store, leaving decoding, conversion and row
 * layout to the detail functions. A null impl_ reads as an empty bitmap, and the members that
 * change the picture create a new one on demand. Loads, copies and resizes build their result in a
 * local store first and move it in at the end, so an exception on the way leaves the old picture
 * in place.
 */
#include "platform/graphics/Bitmap.h"

#include <cstring>
#include <utility>

#include "platform/core/Exceptions.h"
#include "platform/graphics/BitmapImpl.h"
#include "platform/graphics/BmpReader.h"
#include "platform/graphics/FileRead.h"
#include "platform/graphics/PixelConvert.h"

namespace platform {

namespace {

// Room beside the largest picture for headers, palette and an embedded colour profile.
constexpr std::uint64_t kFileSlackBytes = std::uint64_t{16} << 20;

// Palette returns a reference, so a bitmap without an Impl needs an object that outlives the call.
const std::vector<TColor> kNoPalette;

}  // namespace

TBitmap::TBitmap() : impl_(new Impl), canvas_(*this) {}

// The canvas is bound to this bitmap and not copied from the other, because it holds a pointer to
// the bitmap it draws on.
TBitmap::TBitmap(const TBitmap& other) : impl_(new Impl), canvas_(*this) {
    if (other.impl_ != nullptr) {
        impl_->data = detail::DeepCopy(other.impl_->data);
    }
}

TBitmap& TBitmap::operator=(const TBitmap& other) {
    Assign(other);
    return *this;
}

// The moved-from bitmap has no Impl; every member treats that as an empty bitmap.
TBitmap::TBitmap(TBitmap&& other) noexcept : impl_(std::exchange(other.impl_, nullptr)), canvas_(*this) {}

// canvas_ stays as it is, since it already points at this object. Without the self check, delete
// would destroy the very store about to be taken over.
TBitmap& TBitmap::operator=(TBitmap&& other) noexcept {
    if (this != &other) {
        delete impl_;
        impl_ = std::exchange(other.impl_, nullptr);
    }
    return *this;
}

TBitmap::~TBitmap() { delete impl_; }

int TBitmap::Width() const { return impl_ != nullptr ? impl_->data.width : 0; }

int TBitmap::Height() const { return impl_ != nullptr ? impl_->data.height : 0; }

bool TBitmap::Empty() const { return impl_ == nullptr || !impl_->data.HasPixels(); }

TPixelFormat TBitmap::PixelFormat() const { return impl_ != nullptr ? impl_->data.format : TPixelFormat::pfDevice; }

void TBitmap::SetPixelFormat(TPixelFormat format) {
    if (impl_ == nullptr) {
        impl_ = new Impl;
    }
    detail::TBitmapData& data = impl_->data;
    if (data.format == format) {
        return;
    }
    if (!data.HasPixels()) {
        data.format = format;  // taken up by the next SetSize
        return;
    }
    // pfDevice has no bits per pixel, so there is no layout to convert existing pixels to.
    if (format == TPixelFormat::pfDevice) {
        return;  // a bitmap with pixels keeps them as they are
    }
    data = detail::ConvertFormat(data, format);
}

void TBitmap::SetSize(int width, int height) {
    if (impl_ == nullptr) {
        impl_ = new Impl;
    }
    detail::TBitmapData& data = impl_->data;
    if (width <= 0 || height <= 0) {
        // The format is carried over the reset so that a later SetSize still creates the bitmap in
        // it.
        const TPixelFormat format = data.format;
        data = detail::TBitmapData{};
        data.format = format;
        return;
    }
    if (width == data.width && height == data.height && data.HasPixels()) {
        return;
    }
    // This check comes before MakeBlank, which multiplies and allocates without testing the size
    // itself.
    if (!detail::WithinLimits(width, height, TBmpLimits{})) {
        throw EOutOfResources("Out of system resources");
    }
    const TPixelFormat format = data.format == TPixelFormat::pfDevice ? TPixelFormat::pf24bit : data.format;
    detail::TBitmapData resized = detail::MakeBlank(width, height, format);
    if (data.HasPixels()) {
        const int bits = detail::BitsPerPixel(format);
        // Only the overlap of old and new is copied, from the top left corner. With 10 common
        // pixels at 1 bit, whole_bytes is 1 and spare_bits is 2, so one byte is copied and the
        // mask 0xC0 keeps the two leftmost pixels of the next byte.
        const int common_width = width < data.width ? width : data.width;
        const auto whole_bytes = static_cast<std::size_t>(common_width) * static_cast<std::size_t>(bits) / 8;
        const auto spare_bits = static_cast<unsigned>(common_width * bits % 8);
        for (int y = 0; y < height && y < data.height; ++y) {
            std::memcpy(resized.Row(y), data.Row(y), whole_bytes);
            if (spare_bits != 0) {  // a byte shared by kept pixels and new ones
                const auto kept = static_cast<std::uint8_t>(0xFFu << (8 - spare_bits));
                resized.Row(y)[whole_bytes] = static_cast<std::uint8_t>(data.Row(y)[whole_bytes] & kept);
            }
        }
        // The copied pixels are indices or raw channel bits, which mean the same colours only with
        // the old palette and masks in place of MakeBlank's defaults.
        resized.palette = data.palette;
        resized.masks = data.masks;
    }
    data = std::move(resized);
}

std::uint8_t* TBitmap::ScanLine(int y) {
    // Height() is 0 without an Impl, so this test also guards the dereference below.
    if (y < 0 || y >= Height() || Empty()) {
        throw EInvalidGraphicOperation(kScanLineOutOfRange);
    }
    return impl_->data.Row(y);
}

const std::uint8_t* TBitmap::ScanLine(int y) const {
    if (y < 0 || y >= Height() || Empty()) {
        throw EInvalidGraphicOperation(kScanLineOutOfRange);
    }
    return impl_->data.Row(y);
}

std::size_t TBitmap::ScanLineBytes() const {
    if (Empty()) {
        return 0;
    }
    return static_cast<std::size_t>(
        detail::RowBytes(static_cast<std::uint64_t>(Width()), detail::BitsPerPixel(PixelFormat())));
}

const std::vector<TColor>& TBitmap::Palette() const { return impl_ != nullptr ? impl_->data.palette : kNoPalette; }

TBitFields TBitmap::BitFields() const { return impl_ != nullptr ? impl_->data.masks : TBitFields{}; }

void TBitmap::LoadFromFile(const std::string& file_name) {
    const TBmpLimits limits;
    detail::TFileBytes file = detail::ReadWholeFile(file_name, limits.max_bytes + kFileSlackBytes);
    // Decoding may throw; impl_ is touched only after it has succeeded.
    detail::TBitmapData loaded = detail::DecodeBmp(std::move(file.bytes), file.size, limits);
    if (impl_ == nullptr) {
        impl_ = new Impl;
    }
    impl_->data = std::move(loaded);
}

void TBitmap::LoadFromMemory(const std::uint8_t* data, std::size_t size) { LoadFromMemory(data, size, TBmpLimits{}); }

void TBitmap::LoadFromMemory(const std::uint8_t* data, std::size_t size, const TBmpLimits& limits) {
    if (size > limits.max_bytes + kFileSlackBytes) {
        throw EInvalidGraphic();
    }
    // DecodeBmp takes ownership of its buffer and may keep it as the pixel store, so the caller's
    // bytes are copied first. The copy is skipped for size 0, where data may be null.
    auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    if (size != 0) {
        std::memcpy(bytes.get(), data, size);
    }
    detail::TBitmapData loaded = detail::DecodeBmp(std::move(bytes), size, limits);
    if (impl_ == nullptr) {
        impl_ = new Impl;
    }
    impl_->data = std::move(loaded);
}

void TBitmap::Assign(const TBitmap& other) {
    if (this == &other) {
        return;
    }
    // The copy is finished before this bitmap changes, so a failed allocation loses nothing.
    detail::TBitmapData copy = other.impl_ != nullptr ? detail::DeepCopy(other.impl_->data) : detail::TBitmapData{};
    if (impl_ == nullptr) {
        impl_ = new Impl;
    }
    impl_->data = std::move(copy);
}

TCanvas& TBitmap::Canvas() { return canvas_; }

}  // namespace platform
