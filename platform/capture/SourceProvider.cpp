/*
 * Builds frame sources wired to the provider's own clock and its thread reaper.
 */
#include "platform/capture/SourceProvider.h"

namespace platform {

std::unique_ptr<FrameSource> GstSourceProvider::Make(const SourceChoice& choice, int scene_index) {
    return MakeSource(choice, scene_index, [this] { return clock_.NowMs(); }, &reaper_);
}

}  // namespace platform
