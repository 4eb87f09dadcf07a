/*
 * Turns a GStreamer error message into a text for the user. ReadBusError first copies what matters
 * out of the message into a BusError; ProblemText then picks the wording by kind of input, because
 * the same code means different things for a camera, a file and a URL. The checks run from the
 * specific to the general, and the first match wins, so their order is part of the result. What no
 * check recognises keeps GStreamer's own message.
 */
#include "platform/video/ProblemText.h"

#include <cerrno>

#include "platform/video/RtspTransport.h"

namespace platform {
namespace {

bool Is(const BusError& error, GQuark domain, int code) {
    return error.domain == domain && error.code == code;
}

// GStreamer quotes the system's text for a failed call (g_strerror, in the same language as
// here), never its number.
bool SaysSystemError(const BusError& error, int number) {
    // Compares with the text in the current locale, so it finds nothing if the debug text was
    // written in another language.
    return error.debug.find(g_strerror(number)) != std::string::npos;
}

bool IsStreamFormatError(const BusError& error) {
    // A missing plugin is reported in the core domain, but to the user it is the same as a format
    // that cannot be played.
    if (error.domain == GST_CORE_ERROR) return error.code == GST_CORE_ERROR_MISSING_PLUGIN;
    if (error.domain != GST_STREAM_ERROR) return false;
    switch (error.code) {
        case GST_STREAM_ERROR_NOT_IMPLEMENTED:
        case GST_STREAM_ERROR_TYPE_NOT_FOUND:
        case GST_STREAM_ERROR_WRONG_TYPE:
        case GST_STREAM_ERROR_CODEC_NOT_FOUND:
        case GST_STREAM_ERROR_DECODE:
        case GST_STREAM_ERROR_DEMUX:
        case GST_STREAM_ERROR_FORMAT:
        case GST_STREAM_ERROR_DECRYPT:
        case GST_STREAM_ERROR_DECRYPT_NOKEY: return true;
        default: return false;
    }
}

// Two elements found no format or size they both take: GStreamer's own words for it are
// "negotiation problem", or "Internal data stream error" with the flow not-negotiated.
bool IsNegotiationError(const BusError& error) {
    return Is(error, GST_CORE_ERROR, GST_CORE_ERROR_NEGOTIATION) ||
           (Is(error, GST_STREAM_ERROR, GST_STREAM_ERROR_FAILED) && error.flow == GST_FLOW_NOT_NEGOTIATED);
}

// Expects factory names, as ReadBusError stores them, not the names of single elements such as
// rtspsrc0.
bool IsNetworkSource(const std::string& element) {
    return element == "rtspsrc" || element == "souphttpsrc";
}

std::string CameraProblem(const BusError& error) {
    // The system's own reason is looked for first, since v4l2src may report it under a general
    // code; the catch-all for its resource errors further down would hide it.
    if (Is(error, GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_BUSY) || SaysSystemError(error, EBUSY)) {
        return kCameraBusy;
    }
    if (SaysSystemError(error, EACCES) || SaysSystemError(error, EPERM) ||
        Is(error, GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_NOT_AUTHORIZED)) {
        return kCameraDenied;
    }
    if (Is(error, GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_NOT_FOUND) ||
        SaysSystemError(error, ENODEV) || SaysSystemError(error, ENOENT) ||
        SaysSystemError(error, ENXIO)) {
        return kCameraUnplugged;
    }
    if (error.element == "v4l2src" && error.domain == GST_RESOURCE_ERROR) return kCameraUnreadable;
    if (Is(error, GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_SETTINGS)) return kCameraUnreadable;
    if (IsNegotiationError(error)) return kCameraFormatRefused;
    if (IsStreamFormatError(error)) return kCameraUndecodable;
    return error.message;
}

std::string FileProblem(const BusError& error) {
    if (Is(error, GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_NOT_FOUND) ||
        SaysSystemError(error, ENOENT)) {
        return kFileMissing;
    }
    // The quoted text counts only within the resource domain here, unlike the check for a missing
    // file above.
    if (error.domain == GST_RESOURCE_ERROR &&
        (SaysSystemError(error, EACCES) || SaysSystemError(error, EPERM))) {
        return kFileDenied;
    }
    // The whole stream domain is taken, so the two helpers add only the core domain's missing
    // plugin and failed negotiation.
    if (IsStreamFormatError(error) || error.domain == GST_STREAM_ERROR || IsNegotiationError(error) ||
        Is(error, GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_SETTINGS)) {
        return kFileUnplayable;
    }
    return error.message;
}

// Some servers answer 403 rather than 401 to a login they do not accept, so both count.
bool RefusedLogin(const BusError& error) {
    return Is(error, GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_NOT_AUTHORIZED) ||
           error.status == 401 || error.status == 403;
}

std::string UrlProblem(const BusError& error) {
    if (RefusedLogin(error)) return kLoginRefused;
    if (error.status == 404) return kNoStreamThere;
    // Has to come before the format check below: a refused transport can arrive as
    // CODEC_NOT_FOUND, which would otherwise read as a stream that cannot be played.
    if (RefusesTransport(error)) return kTransportRefused;
    // rtspsrc's word for a description without a stream, or a SETUP answer without a transport.
    if (Is(error, GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_SETTINGS)) return kStreamNotSetUp;
    // Codes not listed, such as BUSY, fall through to the checks below and may end as GStreamer's
    // own message.
    if (error.domain == GST_RESOURCE_ERROR) {
        switch (error.code) {
            case GST_RESOURCE_ERROR_NOT_FOUND:  // a name that does not resolve
            case GST_RESOURCE_ERROR_OPEN_READ:
            case GST_RESOURCE_ERROR_OPEN_WRITE:
            case GST_RESOURCE_ERROR_OPEN_READ_WRITE:
            case GST_RESOURCE_ERROR_READ:
            case GST_RESOURCE_ERROR_WRITE:
            case GST_RESOURCE_ERROR_FAILED: return kServerUnreachable;
            default: break;
        }
    }
    if (IsStreamFormatError(error) || IsNegotiationError(error)) return kStreamUnplayable;
    // A network source that stops its own flow without saying more could not get data.
    if (Is(error, GST_STREAM_ERROR, GST_STREAM_ERROR_FAILED) && IsNetworkSource(error.element)) {
        return kServerUnreachable;
    }
    return error.message;
}

}  // namespace

BusError ReadBusError(GstMessage* error_message) {
    BusError read;
    GError* error = nullptr;
    gchar* debug = nullptr;
    // Hands over copies of the error and the debug text, which are freed below once they have been
    // read.
    gst_message_parse_error(error_message, &error, &debug);
    if (error != nullptr) {
        read.domain = error->domain;
        read.code = error->code;
        read.message = error->message != nullptr ? error->message : "";
    }
    if (debug != nullptr) read.debug = debug;
    g_clear_error(&error);
    g_free(debug);
    GstObject* origin = GST_MESSAGE_SRC(error_message);
    read.setup_sent = SentSetup(origin);
    // A message can come from an object that is no element, or from an element without a factory;
    // the element's name then stays unset.
    if (origin != nullptr && GST_IS_ELEMENT(origin)) {
        GstElementFactory* factory = gst_element_get_factory(GST_ELEMENT(origin));
        if (factory != nullptr) read.element = GST_OBJECT_NAME(factory);
    }
    // Unlike the error and the debug text, the details still belong to the message and must not be
    // freed here.
    const GstStructure* details = nullptr;
    gst_message_parse_error_details(error_message, &details);
    if (details != nullptr) {
        guint status = 0;
        // The HTTP status is looked up only when there is no RTSP one, so one field serves both
        // protocols.
        if (gst_structure_get_uint(details, "rtsp-status-code", &status) ||
            gst_structure_get_uint(details, "http-status-code", &status)) {
            read.status = status;
        }
        gint flow = 0;
        // The flow tells a failed negotiation from other causes of the general stream failure, see
        // IsNegotiationError.
        if (gst_structure_get_int(details, "flow-return", &flow)) read.flow = flow;
    }
    return read;
}

// GLib gives the same quark for the same string, so errors raised with it anywhere in the process
// are recognised below.
GQuark RefusalErrorQuark() { return g_quark_from_static_string("changecam-refusal"); }

std::string ProblemText(PipelineSpec::Input input, const BusError& error) {
    // A refusal already carries its text for the user, so it skips the mapping, which could
    // replace it with a vaguer one.
    if (error.domain == RefusalErrorQuark() && !error.message.empty()) return error.message;
    std::string text;
    switch (input) {
        case PipelineSpec::Input::Camera: text = CameraProblem(error); break;
        case PipelineSpec::Input::Url: text = UrlProblem(error); break;
        case PipelineSpec::Input::File: text = FileProblem(error); break;
        case PipelineSpec::Input::TestPattern: text = error.message; break;
    }
    // GStreamer's message may be empty, and an empty problem would read as no failure in
    // LinkWatch::Observe.
    return text.empty() ? kStreamError : text;
}

// Shares its test with UrlProblem, so the answer agrees with the text shown. For a camera the same
// not-authorized code means missing device permissions, hence the check of the input.
bool LoginRefused(PipelineSpec::Input input, const BusError& error) {
    return input == PipelineSpec::Input::Url && RefusedLogin(error);
}

std::string EndOfStreamText(PipelineSpec::Input input) {
    return input == PipelineSpec::Input::Url ? kServerEnded : kEndOfStream;
}

bool RefusesTransport(const BusError& error) {
    // rtspsrc reports a server that answered 461 to every transport it was allowed to ask
    // for as finding no stream it could set up; without a SETUP sent, the session description
    // had none it could use.
    return error.element == "rtspsrc" &&
           (error.status == 461 ||
            (error.setup_sent && Is(error, GST_STREAM_ERROR, GST_STREAM_ERROR_CODEC_NOT_FOUND)));
}

}  // namespace platform
