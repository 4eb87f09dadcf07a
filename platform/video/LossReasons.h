/*
 * Gives each reason one constant, so that the code that finds a problem and the code that
 * translates it share the same text. ProblemText picks among them from GStreamer's errors,
 * LinkWatch uses those for waiting and for silence, and PictureLimit fills in the one with sizes.
 * The array at the end gathers them for code that has to go through them all.
 */
#pragma once
// Why a source shows no picture, in words a user can act on. Written in English here; where they
// are shown they are translated, even inside a longer line (see platform/language/KnownParts.h),
// which is why every one of them is also in kLossReasons. Those with figures are filled in with
// FillIn (platform/core/OwnText.h).

#include "platform/core/OwnText.h"

namespace platform {

// Chosen for GStreamer's busy code, and for a camera error of another code whose debug text quotes
// EBUSY.
inline constexpr const char* kCameraBusy = OWN_TEXT("LossReason", "The camera is busy: another program is using it");
inline constexpr const char* kCameraDenied =
    OWN_TEXT("LossReason", "Permission denied: your user must be in the video group "
             "(sudo adduser $USER video, then log in again)");
// Also shown for a device path that was not there to begin with, since ENOENT leads here just as
// ENODEV does.
inline constexpr const char* kCameraUnplugged = OWN_TEXT("LossReason", "The camera was unplugged");
// What remains of v4l2src's resource errors once busy, denied and unplugged are ruled out, and a
// settings error from other elements.
inline constexpr const char* kCameraUnreadable = OWN_TEXT("LossReason", "The camera cannot be opened");
inline constexpr const char* kCameraUndecodable = OWN_TEXT("LossReason", "The camera's picture cannot be decoded");
// Stands for a failed negotiation between elements, whereas the text above is for data that
// arrives but cannot be decoded.
inline constexpr const char* kCameraFormatRefused =
    OWN_TEXT("LossReason", "The camera cannot deliver a picture that can be shown at this size");
inline constexpr const char* kFileMissing = OWN_TEXT("LossReason", "The file does not exist");
inline constexpr const char* kFileDenied = OWN_TEXT("LossReason", "The file cannot be read: permission denied");
// Takes in the whole stream error domain for a file, not just the codes that speak of a format.
inline constexpr const char* kFileUnplayable = OWN_TEXT("LossReason", "The file cannot be played");
// Covers a name that does not resolve and a failed read or write alike, so it can also appear
// after the connection had worked.
inline constexpr const char* kServerUnreachable = OWN_TEXT("LossReason", "The server cannot be reached");
inline constexpr const char* kLoginRefused =
    OWN_TEXT("LossReason", "The login was refused: check the user name and password");
// The answer to status 404; 401 and 403 count as a refused login instead.
inline constexpr const char* kNoStreamThere = OWN_TEXT("LossReason", "The server has no stream at this address");
inline constexpr const char* kStreamUnplayable = OWN_TEXT("LossReason", "The camera's stream cannot be played");
inline constexpr const char* kStreamNotSetUp = OWN_TEXT("LossReason", "The server offers no stream that can be set up");
inline constexpr const char* kTransportRefused = OWN_TEXT("LossReason", "The camera refuses to send its stream over TCP or UDP");
// For URLs only; the other kinds of input get the plainer text below when their stream ends.
inline constexpr const char* kServerEnded = OWN_TEXT("LossReason", "The server ended the stream");
inline constexpr const char* kEndOfStream = OWN_TEXT("LossReason", "End of stream");
inline constexpr const char* kPictureTooLarge = OWN_TEXT("LossReason", "The picture is too large to show");
inline constexpr const char* kPictureUnreadable = OWN_TEXT("LossReason", "The source sends pictures whose size cannot be read");
inline constexpr const char* kPictureWithoutEnd =
    OWN_TEXT("LossReason", "The camera sends a picture larger than 16 MB, or one without end");
inline constexpr const char* kDescriptionTooLarge =
    OWN_TEXT("LossReason", "The server's description of the stream is too large");

// Not a failure: LinkWatch reports it after Begin while no frame has come and no attempt has
// failed.
inline constexpr const char* kConnecting = OWN_TEXT("LossReason", "Waiting for the first frame");
// The last resort of ProblemText, when GStreamer's error carries no message of its own.
inline constexpr const char* kStreamError = OWN_TEXT("LossReason", "Stream error");
inline constexpr const char* kCannotStart = OWN_TEXT("LossReason", "Cannot start the stream");
inline constexpr const char* kCannotRewind = OWN_TEXT("LossReason", "Cannot return to the start");
// Has no subject, so it only reads well after the name of what stopped.
inline constexpr const char* kStopped = OWN_TEXT("LossReason", "is stopped");
// LinkWatch fills in whole seconds from its limits: 3 once frames have come, 10 before the first.
inline constexpr const char* kNoNewFrameFor = OWN_PLURAL("LossReason", "No new frame for %n seconds");
// The picture's width and height come first, then the limit's: 8000 x 4000 pixels, more than 4096
// x 2160.
inline constexpr const char* kPictureTooLargeFor =
    OWN_TEXT("LossReason", "The picture is too large to show: %1 x %2 pixels, more than %3 x %4");
// What goes wrong in building a source's pipeline: the name of the element follows.
inline constexpr const char* kElementMissing = OWN_TEXT("LossReason", "Missing GStreamer element");
inline constexpr const char* kElementsUnlinked = OWN_TEXT("LossReason", "GStreamer elements that cannot be linked");
inline constexpr const char* kInvalidUrl = OWN_TEXT("LossReason", "Not a valid URL");
inline constexpr const char* kNoCameraDevice = OWN_TEXT("LossReason", "No camera device given");
inline constexpr const char* kUnknownSource = OWN_TEXT("LossReason", "Unknown kind of source");

// A text added above has to be added here by hand; the compiler does not notice one left out.
inline constexpr const char* kLossReasons[] = {
    kCameraBusy,
    kCameraDenied,
    kCameraUnplugged,
    kCameraUnreadable,
    kCameraUndecodable,
    kCameraFormatRefused,
    kFileMissing,
    kFileDenied,
    kFileUnplayable,
    kServerUnreachable,
    kLoginRefused,
    kNoStreamThere,
    kStreamUnplayable,
    kStreamNotSetUp,
    kTransportRefused,
    kServerEnded,
    kEndOfStream,
    kPictureTooLarge,
    kPictureUnreadable,
    kPictureWithoutEnd,
    kDescriptionTooLarge,
    kConnecting,
    kStreamError,
    kCannotStart,
    kCannotRewind,
    kStopped,
    kNoNewFrameFor,
    kPictureTooLargeFor,
    kElementMissing,
    kElementsUnlinked,
    kInvalidUrl,
    kNoCameraDevice,
    kUnknownSource,
};

}  // namespace platform
