#include "platform/video/SourceChoice.h"

#include <utility>

#include "platform/video/CameraPath.h"
#include "platform/video/GstSource.h"
#include "platform/video/RedactUrl.h"
#include "platform/video/RefusedSource.h"
#include "platform/video/SourceRefusal.h"
#include "platform/video/TestScene.h"

namespace platform {

std::unique_ptr<FrameSource> MakeSource(const SourceChoice& choice, int scene_index,
                                        std::function<std::int64_t()> now_ms,
                                        ThreadReaper* reaper) {
    int width = choice.width;
    int height = choice.height;
    if (width < 1 || height < 1) {
        width = 320;
        height = 240;
    }
    if (choice.kind == SourceChoice::Kind::TestScene) {
        return std::make_unique<TestScene>(scene_index, width, height, std::move(now_ms));
    }
    std::string description = choice.label.empty() ? choice.location : choice.label;
    description = RedactText(description, choice.location);
    // However the choice was made, a FIFO, a device as a file or a udp:// URL never gets
    // as far as GStreamer.
    if (std::string refusal = SourceRefusal(choice); !refusal.empty()) {
        return std::make_unique<RefusedSource>(std::move(description), std::move(refusal), std::move(now_ms));
    }
    PipelineSpec order;
    order.width = width;
    order.height = height;
    order.location = choice.location;
    switch (choice.kind) {
        case SourceChoice::Kind::Camera:
            order.input = PipelineSpec::Input::Camera;
            // Reconnects then find the same camera even if it comes back as another node.
            order.location = StableCameraPath(choice.location);
            break;
        case SourceChoice::Kind::Url: order.input = PipelineSpec::Input::Url; break;
        case SourceChoice::Kind::File: order.input = PipelineSpec::Input::File; break;
        case SourceChoice::Kind::TestScene: break;
    }
    return std::make_unique<GstSource>(std::move(order), std::move(description), std::move(now_ms),
                                       reaper);
}

}  // namespace platform
