/*
 * Checks a picture's size against the limits and words the refusal.
 */
#include "platform/video/PictureLimit.h"

#include "platform/video/ProblemText.h"

namespace platform {

bool FitsToShow(int width, int height) {
    // Both bounds count: 2160 x 4096 passes, while 4096 x 4096 keeps the sides but has too many
    // pixels.
    return width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide &&
           static_cast<long long>(width) * height <= kLargestPixels;
}

std::string TooLargeText(int width, int height) {
    return FillIn(kPictureTooLargeFor, {std::to_string(width), std::to_string(height), std::to_string(kLargestWidth),
                                        std::to_string(kLargestHeight)});
}

}  // namespace platform
