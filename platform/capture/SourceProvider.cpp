#include "platform/capture/SourceProvider.h"

#include "platform/video/DeviceList.h"

namespace platform {

std::vector<SourceChoice> GstSourceProvider::Cameras() { return ListCameras(); }

std::unique_ptr<FrameSource> GstSourceProvider::Make(const SourceChoice& choice, int scene_index) {
    return MakeSource(choice, scene_index, [this] { return clock_.NowMs(); });
}

}  // namespace platform
