#pragma once
// What stands behind a capture window's "driver": something that produces frames on its own
// schedule and hands out the newest one when asked. All members are called from one thread
// (the window's); sources that run threads of their own hide them behind this interface, except
// that they may tell listeners of each new frame on the thread that made it.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/video/Frame.h"
#include "platform/video/FrameListeners.h"

namespace platform {

struct SourceStatus {
    bool live = false;
    // Since the newest frame arrived; since Start() while none has.
    std::int64_t ms_since_last_frame = 0;
    std::string problem;  // redacted, empty when live
};

class FrameSource {
public:
    virtual ~FrameSource();
    // Both may be called again; a second Start() while running does nothing.
    virtual void Start() = 0;
    virtual void Stop() = 0;
    // The newest frame, or null when none has arrived yet. Never waits. A source that is
    // lost keeps handing out its last frame unchanged.
    virtual std::shared_ptr<const Frame> Latest() = 0;
    virtual SourceStatus Status() = 0;
    // For display; any password in it is masked.
    virtual std::string Description() const = 0;

    // The listener is told of each new frame, on the source's own thread, until removed; what it
    // is told is what Latest() hands out next. 0 from a source that makes its frames only when
    // asked (it has no thread to tell from): its frames are had from Latest() alone.
    virtual FrameListeners::Id Listen(FrameListener /*listener*/) { return 0; }
    // Once it returns the listener neither runs nor will run.
    virtual void StopListening(FrameListeners::Id /*id*/) {}

    // Frames of width x height from now on, from this same source: it closes its device or
    // connection and opens it again itself, one after the other, so that no second opening
    // meets the first still closing (a camera would answer it "busy"). Frames of the old size
    // may be handed out until the first new one comes. False from a source that cannot; it is
    // to be made anew at the new size.
    virtual bool Resize(int /*width*/, int /*height*/) { return false; }
};

}  // namespace platform
