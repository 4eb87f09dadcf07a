/*
 * Turns integers into plain decimal text, with no FormatSettings involved.
 */
#include <string>

#include "platform/numbers/Conversions.h"

namespace platform {

std::string IntToStr(long long value) {
    return std::to_string(value);
}

}  // namespace platform
