#include "platform/video/RtspTransport.h"

#include <gst/rtsp/gstrtspmessage.h>

namespace platform {
namespace {

constexpr const char* kSetupSent = "changecam-setup-sent";

// Object data is safe to set and read from any thread; the bus handler reads it on the thread
// that posts the error.
gboolean OnBeforeSend(GstElement* rtspsrc, GstRTSPMessage* message, gpointer) {
    GstRTSPMethod method = GST_RTSP_INVALID;
    if (gst_rtsp_message_get_type(message) == GST_RTSP_MESSAGE_REQUEST &&
        gst_rtsp_message_parse_request(message, &method, nullptr, nullptr) == GST_RTSP_OK &&
        method == GST_RTSP_SETUP) {
        g_object_set_data(G_OBJECT(rtspsrc), kSetupSent, GINT_TO_POINTER(1));
    }
    return TRUE;
}

}  // namespace

void NoteSetupRequests(GstElement* rtspsrc) {
    g_signal_connect(rtspsrc, "before-send", G_CALLBACK(&OnBeforeSend), nullptr);
}

bool SentSetup(GstObject* element) {
    return element != nullptr && G_IS_OBJECT(element) && g_object_get_data(G_OBJECT(element), kSetupSent) != nullptr;
}

}  // namespace platform
