#pragma once

namespace platform {

// Initialises GStreamer the first time it is called; later calls return at once.
void EnsureGstInitialized();

}  // namespace platform
