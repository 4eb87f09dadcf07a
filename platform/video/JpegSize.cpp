#include "platform/video/JpegSize.h"

namespace platform {
namespace {

constexpr std::uint8_t kMarkerPrefix = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;

// SOF0 to SOF15, except DHT (C4), JPG (C8) and DAC (CC), which share the range.
bool IsFrameHeader(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers that stand alone, without a length: TEM and RST0 to RST7.
bool StandsAlone(std::uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

int ReadU16(const std::uint8_t* at) { return (at[0] << 8) | at[1]; }

}  // namespace

std::optional<PictureSize> ReadJpegSize(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size < 4 || data[0] != kMarkerPrefix || data[1] != kStartOfImage) {
        return std::nullopt;
    }
    std::size_t at = 2;
    while (at < size) {
        // Like the decoders, skip whatever stands between segments up to the next marker, and
        // the fill bytes before a marker code.
        while (at < size && data[at] != kMarkerPrefix) ++at;
        while (at < size && data[at] == kMarkerPrefix) ++at;
        if (at >= size) return std::nullopt;
        const std::uint8_t marker = data[at++];
        if (marker == 0x00 || StandsAlone(marker) || marker == kStartOfImage) continue;
        if (marker == kEndOfImage || marker == kStartOfScan) return std::nullopt;
        if (size - at < 2) return std::nullopt;
        const std::size_t length = static_cast<std::size_t>(ReadU16(data + at));
        if (length < 2 || length > size - at) return std::nullopt;
        if (IsFrameHeader(marker)) {
            // Length, precision, then the number of lines and the samples per line.
            if (length < 7) return std::nullopt;
            const int height = ReadU16(data + at + 3);
            const int width = ReadU16(data + at + 5);
            if (width == 0 || height == 0) return std::nullopt;
            return PictureSize{width, height};
        }
        at += length;
    }
    return std::nullopt;
}

}  // namespace platform
