#pragma once
// Puts the program's bounds on a pipeline, on the elements it has and on those it makes later
// (decodebin3 and its kin plug decoders and demuxers only once they see the stream): whatever
// a camera or file sends, what the pipeline holds stays bounded, and what is refused says why.

#include <gst/gst.h>

namespace platform {

void LimitWhatSourcesSend(GstElement* pipeline);

}  // namespace platform
