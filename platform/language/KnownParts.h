#pragma once
// Translates the texts of our own inside a line made of several parts: "Door camera: The
// camera was unplugged" names the source as the user did, and only its known part is ours.
// Everything else in the line is kept as it is, so a password already hidden stays hidden.
// The known texts of one context are sentences of their own, none the start of another.

#include <QString>
#include <span>
#include <string>

namespace platform {

QString TranslateKnownParts(const char* context, std::span<const char* const> known, const std::string& line);

// A whole text that may be one of ours under `context`; any other text comes back as it is.
QString TranslateWhole(const char* context, const std::string& text);

}  // namespace platform
