#pragma once
// Bounds what a multipart demuxer gathers. It holds a part's bytes until the part ends, so a
// camera that sends a part without end, a Content-Length of gigabytes, or part headers without
// end would have it gather until memory runs out. Past kLongestPartBytes in without a part
// out, the stream is refused.

#include <gst/gst.h>

#include <cstdint>

namespace platform {

// A 4096 x 2160 JPEG of high quality takes a few MB. The demuxer may hold what it gathered two
// or three times over while it looks for the boundary, so the bound is kept low.
inline constexpr std::uint64_t kLongestPartBytes = 16ULL * 1024 * 1024;

void BoundPartSize(GstElement* demux);

}  // namespace platform
