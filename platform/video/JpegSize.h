#pragma once
// Reads a JPEG picture's size from its frame header (the SOFn marker segment) without decoding
// it, so that a picture too large to hold can be refused before a decoder allocates for it.
// Pure: bytes in, size out; nothing here trusts a length it has not checked against the data.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

struct PictureSize {
    int width = 0;
    int height = 0;
    bool operator==(const PictureSize&) const = default;
};

// The size the frame header gives, or nothing when the data is no JPEG, ends before its frame
// header, or leaves the height to a later DNL marker (which decoders here do not take).
std::optional<PictureSize> ReadJpegSize(const std::uint8_t* data, std::size_t size);

}  // namespace platform
