#pragma once
// One login per connection attempt to an RTSP camera.
//
// rtspsrc answers a 401 (or a 404, which some cameras send for a wrong login) by setting the
// credentials up on its connection and sending the same request again, and it does so for as
// long as it holds credentials: up to eight times with the same wrong password, within a few
// milliseconds. Many cameras lock an account after a few failed logins in a row. The first
// refusal of a request that already carried credentials is final here: the request is not sent
// again, and rtspsrc reports the refusal as it does after its own last try ("Unauthorized").
// Trying again is the source's part, with pauses that grow.

#include <gst/gst.h>

namespace platform {

// `rtspsrc` is an rtspsrc element, not yet started.
void SendEachLoginOnce(GstElement* rtspsrc);

}  // namespace platform
