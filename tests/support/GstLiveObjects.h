#pragma once
// Counts GStreamer's live objects by type through the leaks tracer, so that a test can see a
// pipeline that outlived its teardown. The tracer only watches objects made after gst_init, and
// only when GST_TRACERS names it then: EnableLeaksTracer() must run before GStreamer starts.

#include <map>
#include <string>

namespace testing_support {

// Asks for the leaks tracer; false when GStreamer is already running without it.
bool EnableLeaksTracer();

// Live elements (pipelines, bins and their elements) by type name, e.g. "GstPipeline"; empty
// when the tracer is not active.
std::map<std::string, int> LiveElements();

// Whether the leaks tracer is watching.
bool LeaksTracerActive();

}  // namespace testing_support
