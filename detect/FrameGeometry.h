#pragma once
// The size of every capture window and of the region that the change detection works on:
// the top FrameHeight scan lines of a picture and, in each, the first FrameWidth 24-bit pixels.

namespace changecam {

inline constexpr int FrameWidth = 320;
inline constexpr int FrameHeight = 240;

// Bytes of one scan line of the region: three per pixel, blue, green, red.
inline constexpr int FrameRowBytes = 3 * FrameWidth;

}  // namespace changecam
