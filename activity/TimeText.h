#pragma once
// Clock times as text, in the user's time zone.

#include <cstdint>
#include <string>

namespace activity {

// "20270101-142305.042": for file names, which then sort by time.
std::string FileStamp(std::int64_t unix_ms);
// "14:23:05"
std::string ClockText(std::int64_t unix_ms);
// "14:23"
std::string MinuteText(std::int64_t unix_ms);

}  // namespace activity
