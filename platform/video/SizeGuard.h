#pragma once
// Refuses, at an element's input, pictures larger than the program shows (PictureLimit.h):
// by the width and height in the caps where they say them, and for JPEG by each picture's own
// frame header, since a multipart stream's parts arrive as bare image/jpeg and a camera may
// change the size of any one of them. Put before a decoder, a refused picture is never decoded,
// so the decoder never allocates for it; the bus gets the reason and the stream stops.

#include <gst/gst.h>

namespace platform {

void GuardPictureSize(GstElement* element);

}  // namespace platform
