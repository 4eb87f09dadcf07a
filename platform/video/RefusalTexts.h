#pragma once
// Why a choice cannot become a source, in words for the user. Written in English here and
// translated where they are shown: whole in the source dialog, inside the line of a window
// whose source was refused (platform/language/KnownParts.h), which is why all of them are in
// kRefusalTexts. Those with figures are filled in with FillIn (platform/core/OwnText.h).

#include "platform/core/OwnText.h"

namespace platform {

inline constexpr const char* kNoUrl = OWN_TEXT("SourceRefusal", "No URL given.");
inline constexpr const char* kUrlTooLong = OWN_TEXT("SourceRefusal", "The URL is too long: %1 characters, at most %2.");
inline constexpr const char* kUrlControl =
    OWN_TEXT("SourceRefusal", "The URL holds a control character (a line break or a tab, say).");
inline constexpr const char* kUrlScheme =
    OWN_TEXT("SourceRefusal", "A network camera's URL begins with rtsp://, rtsps://, http:// or https://.");
inline constexpr const char* kUrlNoCamera = OWN_TEXT("SourceRefusal", "The URL names no camera after \"://\".");
inline constexpr const char* kIsFolder = OWN_TEXT("SourceRefusal", "This is a folder, not a video file.");
inline constexpr const char* kIsFifo = OWN_TEXT("SourceRefusal", "This is a named pipe (FIFO), not a video file.");
inline constexpr const char* kIsDevice =
    OWN_TEXT("SourceRefusal", "This is a device, not a video file; a camera is chosen from the list.");
inline constexpr const char* kIsSocket = OWN_TEXT("SourceRefusal", "This is a socket, not a video file.");
inline constexpr const char* kNotVideoFile = OWN_TEXT("SourceRefusal", "This is not a video file.");
inline constexpr const char* kNotCamera = OWN_TEXT("SourceRefusal", "This is not a camera device.");
inline constexpr const char* kNoFile = OWN_TEXT("SourceRefusal", "No file given.");

inline constexpr const char* kRefusalTexts[] = {
    kNoUrl,  kUrlTooLong, kUrlControl, kUrlScheme,    kUrlNoCamera, kIsFolder, kIsFifo,
    kIsDevice, kIsSocket, kNotVideoFile, kNotCamera, kNoFile,
};

}  // namespace platform
