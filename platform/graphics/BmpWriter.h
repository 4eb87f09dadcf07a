#pragma once
// Writing 24-bit bitmap files: the plain 40-byte info header, no palette, rows bottom-up and
// padded to four bytes, as every reader of the format expects.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"

namespace platform {

// The whole file in memory. bgr_top_row points at the top row, B,G,R for each pixel; the
// next row down starts stride_bytes later. Empty for a size outside 1..65535, a stride
// shorter than a row, or a null pointer.
std::vector<std::uint8_t> EncodeBmp24(int width, int height, const std::uint8_t* bgr_top_row,
                                      std::size_t stride_bytes);

// The same from four bytes a pixel, B,G,R and one that is left out (a video frame).
std::vector<std::uint8_t> EncodeBmp24FromBgrx(int width, int height, const std::uint8_t* bgrx_top_row,
                                              std::size_t stride_bytes);
bool WriteBmp24FileFromBgrx(const std::string& file_name, int width, int height, const std::uint8_t* bgrx_top_row,
                            std::size_t stride_bytes);

// The same for a bitmap; one that is not pf24bit is encoded from a converted copy. Empty for
// an empty bitmap.
std::vector<std::uint8_t> EncodeBmp24(const TBitmap& bitmap);

// Replaces file_name atomically with the picture. Returns false on any failure, leaving an
// earlier file_name as it was and no temporary file behind.
bool WriteBmp24File(const std::string& file_name, int width, int height, const std::uint8_t* bgr_top_row,
                    std::size_t stride_bytes);

// The file of EncodeBmp24(bitmap), replaced atomically. False for an empty bitmap.
bool SaveToFile(const TBitmap& bitmap, const std::string& file_name);

}  // namespace platform
