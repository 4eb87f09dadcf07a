#include "platform/video/RtspLogin.h"

#include <gst/rtsp/gstrtspmessage.h>

namespace platform {
namespace {

// The connection writes the Authorization header into the request as it sends it, so a request
// that has one now went out with credentials before: it comes round again only because they
// were refused. Returning FALSE keeps it from the wire; rtspsrc then ends the request with the
// refusal it has. A digest nonce that went stale between two requests of one attempt ends that
// attempt too (the next one starts with a fresh nonce); a request sent again on a new connection
// after the server closed the old one (UDP only) likewise.
gboolean OnBeforeSend(GstElement*, GstRTSPMessage* message, gpointer) {
    if (gst_rtsp_message_get_type(message) != GST_RTSP_MESSAGE_REQUEST) return TRUE;
    gchar* authorization = nullptr;
    const bool sent_with_login =
        gst_rtsp_message_get_header(message, GST_RTSP_HDR_AUTHORIZATION, &authorization, 0) == GST_RTSP_OK;
    return sent_with_login ? FALSE : TRUE;
}

}  // namespace

void SendEachLoginOnce(GstElement* rtspsrc) {
    g_signal_connect(rtspsrc, "before-send", G_CALLBACK(&OnBeforeSend), nullptr);
}

}  // namespace platform
