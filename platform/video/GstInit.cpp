/*
 * Concurrent first callers wait in call_once until gst_init has returned.
 */
#include "platform/video/GstInit.h"

#include <gst/gst.h>

#include <mutex>

namespace platform {

void EnsureGstInitialized() {
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

}  // namespace platform
