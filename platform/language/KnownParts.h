#pragma once
// Translates the texts of our own inside a line made of several parts: "Door camera: The
// camera was unplugged" names the source as the user did, and only its known part is ours.
// Everything else in the line is kept as it is, so a password already hidden stays hidden.
// A known text may hold figures as FillIn writes them (platform/core/OwnText.h): "No new frame
// for %n seconds" is found in "No new frame for 10 seconds" and translated with its 10, in
// the plural the language wants. Where two known texts start at the same place the longer one
// wins, so "The picture is too large to show" may stand alone or begin a line with its figures.
// A known text begins with words, not with a figure.

#include <QString>
#include <initializer_list>
#include <span>
#include <string>

namespace platform {

// The known texts of one context.
struct KnownTexts {
    const char* context;
    std::span<const char* const> texts;
};

QString TranslateKnownParts(std::initializer_list<KnownTexts> known, const std::string& line);
QString TranslateKnownParts(const char* context, std::span<const char* const> known, const std::string& line);

// A whole text that may be one of ours under `context`; any other text comes back as it is.
QString TranslateWhole(const char* context, const std::string& text);

}  // namespace platform
