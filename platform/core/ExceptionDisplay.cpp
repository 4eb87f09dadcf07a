#include "platform/core/ExceptionDisplay.h"

namespace platform {

std::string ExceptionDisplayText(const std::string& message) {
    if (message.empty()) return message;
    // Compared as unsigned so that the lead bytes of UTF-8 characters also sort after ".".
    const auto last = static_cast<unsigned char>(message.back());
    return last > static_cast<unsigned char>('.') ? message + "." : message;
}

}  // namespace platform
