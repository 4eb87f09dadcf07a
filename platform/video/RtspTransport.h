#pragma once
// Whether an RTSP server refused the transport it was asked for. rtspsrc says so only as "no
// supported stream" (GST_STREAM_ERROR_CODEC_NOT_FOUND), which it also says of a session
// description whose streams it cannot use, without ever asking the server. What tells the two
// apart is whether a SETUP went out: one answered with anything but 461 Unsupported Transport
// ends in an error of its own, so "no supported stream" after a SETUP is the server's refusal.

#include <gst/gst.h>

namespace platform {

// `rtspsrc` is an rtspsrc element, not yet started; connect after any other "before-send"
// handler that may hold a request back.
void NoteSetupRequests(GstElement* rtspsrc);

// Whether `element` is such an rtspsrc and has sent a SETUP.
bool SentSetup(GstObject* element);

}  // namespace platform
