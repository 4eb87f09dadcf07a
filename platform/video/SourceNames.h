#pragma once
// The names we give sources, in English here and translated where they are shown, inside the
// line that names a source (platform/language/KnownParts.h): the test scene, and the port
// that tells two cameras of one name apart. A camera's own name is the device's and stays.

#include "platform/core/OwnText.h"

namespace platform {

inline constexpr const char* kTestSceneName = OWN_TEXT("SourceName", "Built-in test scene");
inline constexpr const char* kTestSceneNumbered = OWN_TEXT("SourceName", "Built-in test scene %1");
inline constexpr const char* kUsbPort = OWN_TEXT("SourceName", "USB port %1");

inline constexpr const char* kSourceNames[] = {kTestSceneName, kTestSceneNumbered, kUsbPort};

}  // namespace platform
