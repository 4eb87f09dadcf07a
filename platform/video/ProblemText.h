#pragma once
// Says in words a user can act on why a source shows no picture, from what GStreamer put on
// the bus: the error's domain and code, the element that posted it, and for network sources
// the status the server answered. The texts never quote an address, so no password either.

#include <gst/gst.h>

#include <string>

#include "platform/video/LossReasons.h"
#include "platform/video/PipelineOrder.h"

namespace platform {

// The domain of the errors the program posts itself when it refuses what a source sends; their
// message is the text to show.
GQuark RefusalErrorQuark();

// An error as posted on the bus, reduced to what tells the cases apart.
struct BusError {
    GQuark domain = 0;
    int code = 0;
    std::string element;  // factory of the element that posted it: "v4l2src", "rtspsrc", ...
    std::string message;  // for errors nothing here knows; may be shown
    std::string debug;    // carries the system's error text for failed system calls
    unsigned status = 0;  // the RTSP or HTTP status the server answered, 0 for none
    bool setup_sent = false;  // posted by an rtspsrc that had sent a SETUP (RtspTransport.h)
    int flow = 0;             // the flow that stopped the stream (GstFlowReturn), 0 when not told
};

BusError ReadBusError(GstMessage* error_message);

std::string ProblemText(PipelineSpec::Input input, const BusError& error);

// A login the server refused: trying again at once will not help, and may lock the account.
bool LoginRefused(PipelineSpec::Input input, const BusError& error);

// The source's stream ended although it is no file that loops.
std::string EndOfStreamText(PipelineSpec::Input input);

// An RTSP server that refused the transport asked for (461 Unsupported Transport, or rtspsrc's
// "no supported stream" after a SETUP: see RtspTransport.h).
bool RefusesTransport(const BusError& error);

}  // namespace platform
