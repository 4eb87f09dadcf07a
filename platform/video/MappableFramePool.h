#pragma once
// Buffers for the frames a pipeline hands the program, each in a memory file of its own
// (memfd), so that the display server can map the file and read a frame where it lies instead
// of from a copy (see X11PreviewOutput). The pool is offered to the pipeline in answer to the
// sink's allocation query; whichever element writes the sink's frames takes it, unless it
// wants memory of its own (a device, a hardware decoder): those frames go the usual way.
//
// The buffers are plain memory to every element; nothing but where they lie changes.

#include <gst/gst.h>

#include "platform/video/Frame.h"

namespace platform {

// From now on, allocation queries that reach the sink are answered with such a pool.
void OfferMappableFramePool(GstElement* sink);

// The memory file under the buffer's pixels when the buffer is one of those pools'; null
// otherwise. Lives as long as the buffer's memory.
const MappableMemory* MappableMemoryOf(GstBuffer* buffer);

}  // namespace platform
