#pragma once
// Marks a text of our own where it is written, in code that knows nothing of Qt: the compiler
// sees the text alone, lupdate reads the mark as QT_TRANSLATE_NOOP (translations/README) and
// puts the text into the .ts files under the context. The text is translated where it is shown.
#define OWN_TEXT(context, text) text
// The same for a text whose words follow the figure %n, so that a translation can give one
// wording per plural form (lupdate reads it as QT_TRANSLATE_N_NOOP).
#define OWN_PLURAL(context, text) text

#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

// A text of ours with figures in it, written as Qt writes one: %1 to %9 in place of the
// figures, or %n for the one figure a plural depends on. FillIn gives the English line; where
// it is shown, the same text read back from that line is translated with its figures
// (platform/language/KnownParts.h), so a figure is only ever digits, with dots between them.
// %n takes the first figure.
std::string FillIn(std::string_view text, std::initializer_list<std::string_view> figures);

}  // namespace platform
