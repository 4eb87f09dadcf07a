#pragma once
// The seam between capture windows and what produces frames: the program asks GStreamer and
// the test scene, tests hand out in-memory sources.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/capture/CameraCatalog.h"
#include "platform/core/TimerHost.h"
#include "platform/video/FrameSource.h"
#include "platform/video/SourceChoice.h"
#include "platform/core/ThreadReaper.h"

namespace platform {

class SourceProvider {
public:
    virtual ~SourceProvider() = default;
    // The cameras as last listed. Never waits: listing opens every device, so it runs in the
    // background (ListCameras).
    virtual std::vector<SourceChoice> Cameras() = 0;
    // Whether a listing has finished since the program started.
    virtual bool CamerasListed() = 0;
    // Lists the cameras anew in the background, unless a listing runs already. `listed` runs
    // on the user-interface thread once it has finished (possibly before this returns).
    virtual void ListCameras(std::function<void()> listed) = 0;
    // A stopped source for `choice`. Making one never waits either.
    virtual std::unique_ptr<FrameSource> Make(const SourceChoice& choice, int scene_index) = 0;
};

class GstSourceProvider final : public SourceProvider {
public:
    explicit GstSourceProvider(TimerHost& clock) : clock_(clock), catalog_(reaper_) {}
    std::vector<SourceChoice> Cameras() override { return catalog_.Cameras(); }
    bool CamerasListed() override { return catalog_.Listed(); }
    void ListCameras(std::function<void()> listed) override { catalog_.Refresh(std::move(listed)); }
    std::unique_ptr<FrameSource> Make(const SourceChoice& choice, int scene_index) override;

    // Waits, until `deadline` at most, for the teardowns and listings still running in the
    // background; names those that have not ended by then.
    std::vector<std::string> FinishBy(ThreadReaper::Clock::time_point deadline) {
        return reaper_.FinishBy(deadline);
    }
    // Where other threads that may wait on a device go when they are done with.
    ThreadReaper& Reaper() { return reaper_; }

private:
    TimerHost& clock_;
    // Destroyed last: it waits for the teardown of every source made here and for the listing.
    ThreadReaper reaper_;
    CameraCatalog catalog_;
};

}  // namespace platform
