#pragma once
#include <string>

namespace platform {

// The text the standard exception display shows for a message: a full stop is added when the
// message is not empty and its last character sorts after ".".
std::string ExceptionDisplayText(const std::string& message);

}  // namespace platform
