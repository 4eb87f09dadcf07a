#pragma once
// Marks a text of our own where it is written, in code that knows nothing of Qt: the compiler
// sees the text alone, lupdate reads the mark as QT_TRANSLATE_NOOP (translations/README) and
// puts the text into the .ts files under the context. The text is translated where it is shown.
#define OWN_TEXT(context, text) text
