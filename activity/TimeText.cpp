/*
 * Turns Unix milliseconds into local clock text. The formatters share one step that splits the
 * time into calendar fields and milliseconds, then print the fields they need, zero-padded.
 */
#include "activity/TimeText.h"

#include <cstdio>
#include <ctime>

namespace activity {
namespace {

struct Local {
    std::tm tm{};
    int ms = 0;
};

Local LocalTime(std::int64_t unix_ms) {
    // Floor division, so that a time before 1970 still gives milliseconds 0..999.
    std::int64_t seconds = unix_ms / 1000;
    int ms = static_cast<int>(unix_ms % 1000);
    // Division truncates toward zero: -1 gives second 0 and remainder -1, which becomes second -1
    // and 999 ms.
    if (ms < 0) {
        ms += 1000;
        --seconds;
    }
    const auto t = static_cast<std::time_t>(seconds);
    Local local;
    // Fills the caller's struct, where localtime would share one static buffer.
    localtime_r(&t, &local.tm);
    local.ms = ms;
    return local;
}

}  // namespace

std::string FileStamp(std::int64_t unix_ms) {
    const Local l = LocalTime(unix_ms);
    char text[96];
    // tm_year counts from 1900 and tm_mon from 0.
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d.%03d", l.tm.tm_year + 1900, l.tm.tm_mon + 1,
                  l.tm.tm_mday, l.tm.tm_hour, l.tm.tm_min, l.tm.tm_sec, l.ms);
    return text;
}

std::string ClockText(std::int64_t unix_ms) {
    const Local l = LocalTime(unix_ms);
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", l.tm.tm_hour, l.tm.tm_min, l.tm.tm_sec);
    return text;
}

std::string MinuteText(std::int64_t unix_ms) {
    const Local l = LocalTime(unix_ms);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", l.tm.tm_hour, l.tm.tm_min);
    return text;
}

}  // namespace activity
