#pragma once
// What a GStreamer source is asked to play, apart from the source itself: the pipeline builder
// and the problem texts read it too, and the source is built on both of them.

#include <string>

namespace platform {

struct PipelineSpec {
    enum class Input {
        Camera,       // location: a V4L2 device path
        Url,          // location: any URI GStreamer can open (rtsp, http MJPEG, ...)
        File,         // location: a file path; the file loops
        TestPattern,  // videotestsrc, for tests and benchmarks; location unused
    } input = Input::TestPattern;
    std::string location;
    int width = 320;
    int height = 240;
    // TestPattern only: the stream ends after this many frames (-1: never).
    int test_pattern_frames = -1;
    // RTSP only: ask for RTP over UDP instead of interleaved in the TCP connection, for a
    // server that refused the latter.
    bool rtsp_over_udp = false;
};

}  // namespace platform
