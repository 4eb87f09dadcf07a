#pragma once
// How the pipeline's own guards refuse what a source sends: an error on the bus in the
// program's words (ProblemText shows it as it stands), and the stream stopped where it was
// refused, so that nothing upstream goes on reading or decoding for nobody.

#include <gst/gst.h>

#include <string>

namespace platform {

// Posts an error from element whose message is text.
void PostRefusal(GstElement* element, const std::string& text);

// For a buffer probe: takes the buffer (or list) out of the stream and has the pad's push
// return an error, which stops the streaming thread that pushed it.
GstPadProbeReturn StopAtProbe(GstPadProbeInfo* info);

}  // namespace platform
