/*
 * Picks a starting source by walking the cameras in the order given and falling back step by step,
 * so there is a choice even with no camera.
 */
#include "platform/video/DefaultChoice.h"

#include <algorithm>

#include "platform/video/SourceNames.h"

namespace platform {

SourceChoice TestSceneChoice() {
    SourceChoice choice;
    choice.kind = SourceChoice::Kind::TestScene;
    choice.label = kTestSceneName;
    return choice;
}

SourceChoice DefaultChoice(const std::vector<SourceChoice>& cameras,
                           const std::vector<std::string>& locations_in_use) {
    for (const SourceChoice& camera : cameras) {
        // Locations are compared as exact text: with A and B listed and A in use, B is returned.
        const bool taken = std::find(locations_in_use.begin(), locations_in_use.end(),
                                     camera.location) != locations_in_use.end();
        if (!taken) return camera;
    }
    // Both windows on the one camera, which they share, beat a made-up picture.
    if (!cameras.empty()) return cameras.front();
    return TestSceneChoice();
}

}  // namespace platform
