#pragma once

namespace platform {

// Initialises GStreamer the first time it is called; later calls return at once.
void EnsureGstInitialized();

// Sets what GStreamer reads from the environment for our cameras (see GstInit.cpp). A program
// calls it first thing, before any thread that could read the environment starts;
// EnsureGstInitialized does it too, for tests and tools, where it changes nothing already set.
void SetVideoEnvironment();

}  // namespace platform
