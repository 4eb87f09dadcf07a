/*
 * Checks a picture's size against the limits and words the refusal.
 */
#include "platform/video/PictureLimit.h"

#include "platform/video/ProblemText.h"

namespace platform {

// Both limits matter: 4096 x 4096 passes on its sides but has too many pixels, while an upright
// 2160 x 4096 fits exactly.
bool FitsToShow(int width, int height) {
    return width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide &&
           static_cast<long long>(width) * height <= kLargestPixels;
}

std::string TooLargeText(int width, int height) {
    return std::string(kPictureTooLarge) + ": " + std::to_string(width) + " x " +
           std::to_string(height) + " pixels, more than " + std::to_string(kLargestWidth) + " x " +
           std::to_string(kLargestHeight);
}

}  // namespace platform
