#include "platform/video/GstInit.h"

#include <gst/gst.h>

#include <cstdlib>
#include <mutex>

namespace platform {

void SetVideoEnvironment() {
    // A camera pipeline that stops while frames of it are still out "orphans" its buffers
    // where the driver allows it. GStreamer 1.22 then never closes the descriptor it
    // duplicated for them, so an unplugged webcam, which the kernel brings back only once
    // every descriptor on it is closed, never comes back. Draining instead lets the
    // buffers come home and the descriptor go with the pipeline. Read at every stop; set
    // before the first pipeline, and a user's own setting is kept.
    setenv("GST_V4L2_FORCE_DRAIN", "1", 0);
}

void EnsureGstInitialized() {
    static std::once_flag once;
    std::call_once(once, [] {
        SetVideoEnvironment();
        gst_init(nullptr, nullptr);
    });
}

}  // namespace platform
