#pragma once
// Says in words a user can act on why a source shows no picture, from what GStreamer put on
// the bus: the error's domain and code, the element that posted it, and for network sources
// the status the server answered. The texts never quote an address, so no password either.

#include <gst/gst.h>

#include <string>

#include "platform/video/PipelineSpec.h"

namespace platform {

inline constexpr const char* kCameraBusy = "The camera is busy: another program is using it";
inline constexpr const char* kCameraDenied =
    "Permission denied: your user must be in the video group "
    "(sudo adduser $USER video, then log in again)";
inline constexpr const char* kCameraUnplugged = "The camera was unplugged";
inline constexpr const char* kCameraUnreadable = "The camera cannot be opened";
inline constexpr const char* kCameraUndecodable = "The camera's picture cannot be decoded";
inline constexpr const char* kCameraFormatRefused =
    "The camera cannot deliver a picture that can be shown at this size";
inline constexpr const char* kFileMissing = "The file does not exist";
inline constexpr const char* kFileDenied = "The file cannot be read: permission denied";
inline constexpr const char* kFileUnplayable = "The file cannot be played";
inline constexpr const char* kServerUnreachable = "The server cannot be reached";
inline constexpr const char* kLoginRefused =
    "The login was refused: check the user name and password";
inline constexpr const char* kNoStreamThere = "The server has no stream at this address";
inline constexpr const char* kStreamUnplayable = "The camera's stream cannot be played";
inline constexpr const char* kStreamNotSetUp = "The server offers no stream that can be set up";
inline constexpr const char* kTransportRefused = "The camera refuses to send its stream over TCP or UDP";
inline constexpr const char* kServerEnded = "The server ended the stream";
inline constexpr const char* kEndOfStream = "End of stream";
inline constexpr const char* kPictureTooLarge = "The picture is too large to show";
inline constexpr const char* kPictureUnreadable = "The source sends pictures whose size cannot be read";
inline constexpr const char* kPictureWithoutEnd =
    "The camera sends a picture larger than 16 MB, or one without end";
inline constexpr const char* kDescriptionTooLarge =
    "The server's description of the stream is too large";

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
