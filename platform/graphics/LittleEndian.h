#pragma once
// Little-endian fields of BMP files and of 16- and 32-bit pixels, read and written byte by
// byte so that alignment never matters. The caller has checked the buffer's length.

#include <cstdint>

namespace platform::detail {

inline std::uint32_t Load16(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8);
}

inline std::uint32_t Load32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void Store16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

inline void Store32(std::uint8_t* p, std::uint32_t v) {
    Store16(p, v);
    Store16(p + 2, v >> 16);
}

}  // namespace platform::detail
