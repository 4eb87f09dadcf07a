#pragma once
// Builds small bitmap files in the tests, field by field, so that each case says exactly
// which bytes it gives the reader.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/graphics/Color.h"

namespace changecam_test {

struct BmpFields {
    char magic[2] = {'B', 'M'};
    std::uint32_t header_size = 40;  // 12 writes the OS/2 core header
    std::int32_t width = 1;
    std::int32_t height = 1;  // negative: top-down rows
    std::uint16_t planes = 1;
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t image_size = 0;
    std::uint32_t colours_used = 0;
    std::vector<std::uint32_t> masks;  // inside a header of 52 bytes or more, else after it
    std::vector<platform::TColor> palette;
    std::vector<std::uint8_t> gap;  // bytes between the palette and the pixels
    std::vector<std::uint8_t> pixels;
    std::optional<std::uint32_t> pixel_offset;  // instead of the true offset
};

inline void Put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

inline std::vector<std::uint8_t> BuildBmp(const BmpFields& fields) {
    std::vector<std::uint8_t> header;
    if (fields.header_size == 12) {
        Put(header, 12, 4);
        Put(header, static_cast<std::uint16_t>(fields.width), 2);
        Put(header, static_cast<std::uint16_t>(fields.height), 2);
        Put(header, fields.planes, 2);
        Put(header, fields.bits, 2);
    } else {
        Put(header, fields.header_size, 4);
        Put(header, static_cast<std::uint32_t>(fields.width), 4);
        Put(header, static_cast<std::uint32_t>(fields.height), 4);
        Put(header, fields.planes, 2);
        Put(header, fields.bits, 2);
        Put(header, fields.compression, 4);
        Put(header, fields.image_size, 4);
        Put(header, 2835, 4);
        Put(header, 2835, 4);
        Put(header, fields.colours_used, 4);
        Put(header, 0, 4);
        const bool masks_inside = fields.header_size >= 52;
        for (std::size_t i = 0; masks_inside && i < fields.masks.size(); ++i) {
            Put(header, fields.masks[i], 4);
        }
        header.resize(fields.header_size, 0);
        for (std::size_t i = 0; !masks_inside && i < fields.masks.size(); ++i) {
            Put(header, fields.masks[i], 4);
        }
    }
    for (platform::TColor c : fields.palette) {
        header.push_back(platform::BlueOf(c));
        header.push_back(platform::GreenOf(c));
        header.push_back(platform::RedOf(c));
        if (fields.header_size != 12) {
            header.push_back(0);
        }
    }
    header.insert(header.end(), fields.gap.begin(), fields.gap.end());
    std::vector<std::uint8_t> file;
    file.push_back(static_cast<std::uint8_t>(fields.magic[0]));
    file.push_back(static_cast<std::uint8_t>(fields.magic[1]));
    const std::size_t offset = 14 + header.size();
    Put(file, offset + fields.pixels.size(), 4);
    Put(file, 0, 4);
    Put(file, fields.pixel_offset.value_or(static_cast<std::uint32_t>(offset)), 4);
    file.insert(file.end(), header.begin(), header.end());
    file.insert(file.end(), fields.pixels.begin(), fields.pixels.end());
    return file;
}

// Rows as the file stores them, each padded to four bytes.
inline std::vector<std::uint8_t> Rows(const std::vector<std::vector<std::uint8_t>>& rows) {
    std::vector<std::uint8_t> out;
    for (const auto& row : rows) {
        out.insert(out.end(), row.begin(), row.end());
        out.resize((out.size() + 3) / 4 * 4, 0);
    }
    return out;
}

}  // namespace changecam_test
