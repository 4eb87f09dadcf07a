#pragma once
// The largest picture a source may deliver. A decoded frame is held several times over on its
// way to the window (decoder reference frames, the scaler's input), so its size decides the
// program's memory: 4096 x 2160 (4K) in 4:2:0 is 13 MB a frame, 8K four times that and a
// 65535 x 65535 JPEG over 6 GB. Pictures above the limit are refused before they are decoded.

#include <string>

namespace platform {

inline constexpr int kLargestSide = 4096;
inline constexpr int kLargestWidth = 4096;  // of a landscape picture at the limit: 4K
inline constexpr int kLargestHeight = 2160;
inline constexpr long long kLargestPixels = static_cast<long long>(kLargestWidth) * kLargestHeight;

bool FitsToShow(int width, int height);

// Why a picture of this size is refused, in the user's words.
std::string TooLargeText(int width, int height);

}  // namespace platform
