#pragma once
// What we say of a camera's controls, in English here and translated where the controls panel
// shows it: a problem line names the device first and ends with the system's words for the
// failed call, and only its middle part is ours (platform/language/KnownParts.h).

#include "platform/core/OwnText.h"

namespace platform {

inline constexpr const char* kControlsUnlisted = OWN_TEXT("ControlProblem", "the camera's controls cannot be listed");
inline constexpr const char* kControlUnread = OWN_TEXT("ControlProblem", "a control cannot be read");
inline constexpr const char* kControlUnset = OWN_TEXT("ControlProblem", "a control cannot be set");
inline constexpr const char* kCameraUnwatched = OWN_TEXT("ControlProblem", "the camera cannot be watched");
inline constexpr const char* kCameraGone = OWN_TEXT("ControlProblem", "the camera has gone");
inline constexpr const char* kControlsUnopened = OWN_TEXT("ControlProblem", "the camera's controls cannot be opened");

inline constexpr const char* kControlProblems[] = {
    kControlsUnlisted, kControlUnread, kControlUnset, kCameraUnwatched, kCameraGone, kControlsUnopened,
};

// The heading of controls the device puts in no class of its own (a class's name is the device's).
inline constexpr const char* kUnclassedControls = OWN_TEXT("CameraControls", "Controls");

}  // namespace platform
