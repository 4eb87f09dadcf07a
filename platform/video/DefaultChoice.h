#pragma once
// The source a newly connected capture window starts with.

#include <string>
#include <vector>

#include "platform/video/SourceChoice.h"

namespace platform {

// The first camera that no other live capture window uses, else the first camera (the capture
// service lets windows share it), else the built-in test scene. locations_in_use are the locations of the other windows' sources.
SourceChoice DefaultChoice(const std::vector<SourceChoice>& cameras,
                           const std::vector<std::string>& locations_in_use);

// The built-in test scene as a choice, with its display name.
SourceChoice TestSceneChoice();

}  // namespace platform
