#pragma once
// Builds the GStreamer pipeline for a source, element by element: a location only ever goes
// into a property, never into pipeline text where it could be read as more elements.
// Every pipeline ends in an application sink that delivers BGRx at the asked size and keeps
// only the newest buffer.

#include <gst/gst.h>

#include <memory>
#include <string>

#include "platform/video/PipelineOrder.h"

namespace platform {

struct PipelineDeleter {
    void operator()(GstElement* pipeline) const;  // to the NULL state, then released
};
using PipelinePtr = std::unique_ptr<GstElement, PipelineDeleter>;

struct BuiltPipeline {
    PipelinePtr pipeline;
    GstElement* sink = nullptr;  // owned by pipeline
    std::string error;           // why pipeline is null
    bool login_refused = false;  // the camera refused the login before the pipeline was made
};

// Expects GStreamer to be initialised. Leaves the pipeline in the NULL state. For RTSP it first
// asks the server for its session description, which may wait a few seconds: call it where
// waiting is allowed (the source's worker).
BuiltPipeline BuildPipeline(const PipelineSpec& order);

}  // namespace platform
