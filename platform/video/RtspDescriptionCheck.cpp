#include "platform/video/RtspDescriptionCheck.h"

#include <gst/rtsp/rtsp.h>

#include <memory>

namespace platform {
namespace {

constexpr gint64 kStepTimeoutUs = 2 * G_USEC_PER_SEC;
constexpr int kUnauthorized = 401;

struct UrlFree {
    void operator()(GstRTSPUrl* url) const { gst_rtsp_url_free(url); }
};
struct ConnectionFree {
    void operator()(GstRTSPConnection* connection) const {
        gst_rtsp_connection_close(connection);
        gst_rtsp_connection_free(connection);
    }
};
struct MessageFree {
    void operator()(GstRTSPMessage* message) const { gst_rtsp_message_free(message); }
};
using MessagePtr = std::unique_ptr<GstRTSPMessage, MessageFree>;

// Sends DESCRIBE and reads the answer's head, and its body only when it is within the bound.
GstRTSPResult Describe(GstRTSPConnection* connection, const std::string& url, MessagePtr* answer) {
    GstRTSPMessage* request = nullptr;
    if (gst_rtsp_message_new_request(&request, GST_RTSP_DESCRIBE, url.c_str()) != GST_RTSP_OK) {
        return GST_RTSP_ERROR;
    }
    const MessagePtr owned_request(request);
    gst_rtsp_message_add_header(request, GST_RTSP_HDR_ACCEPT, "application/sdp");
    GstRTSPResult result = gst_rtsp_connection_send_usec(connection, request, kStepTimeoutUs);
    if (result != GST_RTSP_OK) return result;
    GstRTSPMessage* response = nullptr;
    gst_rtsp_message_new(&response);
    answer->reset(response);
    return gst_rtsp_connection_receive_usec(connection, response, kStepTimeoutUs);
}

// Takes up the server's challenge: the login goes into the connection's next request.
bool AnswerChallenge(GstRTSPConnection* connection, GstRTSPMessage* challenge,
                     const std::string& user, const std::string& password) {
    GstRTSPAuthCredential** credentials =
        gst_rtsp_message_parse_auth_credentials(challenge, GST_RTSP_HDR_WWW_AUTHENTICATE);
    if (credentials == nullptr) return false;
    bool answered = false;
    for (GstRTSPAuthCredential** c = credentials; *c != nullptr && !answered; ++c) {
        const GstRTSPAuthMethod method = (*c)->scheme;
        if (method != GST_RTSP_AUTH_DIGEST && method != GST_RTSP_AUTH_BASIC) continue;
        gst_rtsp_connection_clear_auth_params(connection);
        for (GstRTSPAuthParam** p = (*c)->params; p != nullptr && *p != nullptr; ++p) {
            gst_rtsp_connection_set_auth_param(connection, (*p)->name, (*p)->value);
        }
        answered = gst_rtsp_connection_set_auth(connection, method, user.c_str(),
                                                password.c_str()) == GST_RTSP_OK;
    }
    gst_rtsp_auth_credentials_free(credentials);
    return answered;
}

}  // namespace

DescriptionSize CheckRtspDescription(const std::string& url, const std::string& user,
                                     const std::string& password) {
    GstRTSPUrl* parsed = nullptr;
    if (gst_rtsp_url_parse(url.c_str(), &parsed) != GST_RTSP_OK) return DescriptionSize::Unknown;
    const std::unique_ptr<GstRTSPUrl, UrlFree> owned_url(parsed);
    GstRTSPConnection* made = nullptr;
    if (gst_rtsp_connection_create(parsed, &made) != GST_RTSP_OK) return DescriptionSize::Unknown;
    const std::unique_ptr<GstRTSPConnection, ConnectionFree> connection(made);
    gst_rtsp_connection_set_content_length_limit(made, kLongestDescriptionBytes);
    if (gst_rtsp_connection_connect_usec(made, kStepTimeoutUs) != GST_RTSP_OK) {
        return DescriptionSize::Unknown;
    }
    MessagePtr answer;
    GstRTSPResult result = Describe(made, url, &answer);
    if (result == GST_RTSP_OK && !user.empty() &&
        answer->type_data.response.code == kUnauthorized &&
        AnswerChallenge(made, answer.get(), user, password)) {
        result = Describe(made, url, &answer);
    }
    // The connection reports a Content-Length past its limit as running out of memory.
    if (result == GST_RTSP_ENOMEM) return DescriptionSize::TooLarge;
    if (result == GST_RTSP_OK && !user.empty() && answer->type_data.response.code == kUnauthorized) {
        return DescriptionSize::LoginRefused;
    }
    return result == GST_RTSP_OK ? DescriptionSize::Fits : DescriptionSize::Unknown;
}

}  // namespace platform
