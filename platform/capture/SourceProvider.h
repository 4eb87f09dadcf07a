#pragma once
// The seam between capture windows and what produces frames: the program asks GStreamer and
// the test scene, tests hand out in-memory sources.

#include <memory>
#include <vector>

#include "platform/core/TimerHost.h"
#include "platform/video/FrameSource.h"
#include "platform/video/SourceChoice.h"

namespace platform {

class SourceProvider {
public:
    virtual ~SourceProvider() = default;
    virtual std::vector<SourceChoice> Cameras() = 0;
    virtual std::unique_ptr<FrameSource> Make(const SourceChoice& choice, int scene_index) = 0;
};

class GstSourceProvider final : public SourceProvider {
public:
    explicit GstSourceProvider(TimerHost& clock) : clock_(clock) {}
    std::vector<SourceChoice> Cameras() override;
    std::unique_ptr<FrameSource> Make(const SourceChoice& choice, int scene_index) override;

private:
    TimerHost& clock_;
};

}  // namespace platform
