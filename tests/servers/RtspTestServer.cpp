// An RTSP camera for tests: a moving test pattern as H.264 (/h264) and as JPEG (/mjpeg),
// behind Basic authentication, on 127.0.0.1 only.
//
//   rtsp_test_server --port N --user U --password P [--transport any|tcp|udp]
//                    [--refuse-tcp N [--refusal-status S]]
//                    [--width W --height H --fps F] [--sdp-bytes N]
//
// --port 0 lets the system choose. --transport tcp refuses UDP, udp refuses TCP (the client
// then gets "461 Unsupported Transport" for the other). --refuse-tcp N answers the first N
// SETUPs that ask for TCP with status S (461 unless told) whatever --transport says: a camera
// that refuses TCP once, or fails a SETUP for another reason. The picture is 320x240 at 10 frames a
// second unless asked otherwise (the benchmarks ask for HD at 30). --sdp-bytes N makes it a
// server gone wrong: every DESCRIBE, with or without a login, is answered with a session
// description of N bytes, mostly padding, and nothing plays. Writes to stdout, one line
// each:
//   listening PORT        once it accepts connections
//   connection N          each time a client connects (N counts from 1)
//   session N             each time a client sets up a stream
//   play tcp|udp          each time a client starts playing, with the transport it got
//   request M C [with login]  each answer to a client's request: its method, the status code,
//                         and whether the request carried credentials (a refused login is
//                         "request DESCRIBE 401 with login")
#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "tests/servers/LoopbackSocket.h"

namespace {

using test_servers::SendAll;

struct Options {
    std::string port = "0";
    std::string user;
    std::string password;
    std::string transport = "any";
    // Small frames at a modest rate by default: the tests run beside sanitizer builds on two
    // cores.
    int width = 320;
    int height = 240;
    int fps = 10;
    long long sdp_bytes = 0;  // 0: a good server
    int refuse_tcp = 0;
    int refusal_status = 461;
};

// What is left of --refuse-tcp, and the answer it gives.
int tcp_refusals_left = 0;
int refusal_status = 461;

std::string RawCaps(const Options& options, const char* format) {
    return std::string("video/x-raw") + format + ",width=" + std::to_string(options.width) +
           ",height=" + std::to_string(options.height) +
           ",framerate=" + std::to_string(options.fps) + "/1";
}

// A key frame every half second lets a client that joins late decode soon.
std::string H264Launch(const Options& options) {
    return "( videotestsrc is-live=true pattern=ball ! " + RawCaps(options, "") +
           " ! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=" +
           std::to_string(std::max(1, options.fps / 2)) +
           " ! rtph264pay name=pay0 pt=96 config-interval=1 )";
}

// RTP carries JPEG only in 4:2:0 or 4:2:2, hence I420 before the encoder.
std::string JpegLaunch(const Options& options) {
    return "( videotestsrc is-live=true pattern=ball ! " + RawCaps(options, ",format=I420") +
           " ! jpegenc quality=70 ! rtpjpegpay name=pay0 pt=26 )";
}

int connections = 0;
int sessions = 0;

void Say(const char* what, int number) {
    std::printf("%s %d\n", what, number);
    std::fflush(stdout);
}

void OnNewSession(GstRTSPClient*, GstRTSPSession*, gpointer) { Say("session", ++sessions); }

void OnPlayRequest(GstRTSPClient*, GstRTSPContext* context, gpointer) {
    const char* kind = "unknown";
    GstRTSPStreamTransport* stream =
        context->sessmedia != nullptr
            ? gst_rtsp_session_media_get_transport(context->sessmedia, 0)
            : nullptr;
    const GstRTSPTransport* transport =
        stream != nullptr ? gst_rtsp_stream_transport_get_transport(stream) : nullptr;
    if (transport != nullptr) {
        kind = transport->lower_transport == GST_RTSP_LOWER_TRANS_TCP ? "tcp" : "udp";
    }
    std::printf("play %s\n", kind);
    std::fflush(stdout);
}

void OnSendMessage(GstRTSPClient*, GstRTSPContext* context, GstRTSPMessage* response, gpointer) {
    if (context == nullptr || context->request == nullptr ||
        gst_rtsp_message_get_type(response) != GST_RTSP_MESSAGE_RESPONSE) {
        return;
    }
    GstRTSPStatusCode code = GST_RTSP_STS_INVALID;
    gst_rtsp_message_parse_response(response, &code, nullptr, nullptr);
    gchar* authorization = nullptr;
    const bool login = gst_rtsp_message_get_header(context->request, GST_RTSP_HDR_AUTHORIZATION,
                                                   &authorization, 0) == GST_RTSP_OK;
    std::printf("request %s %d%s\n", gst_rtsp_method_as_text(context->method), static_cast<int>(code),
                login ? " with login" : "");
    std::fflush(stdout);
}

// Runs before the server looks at the transport asked for; a status other than OK is the answer.
GstRTSPStatusCode OnPreSetupRequest(GstRTSPClient*, GstRTSPContext* context, gpointer) {
    gchar* transport = nullptr;
    const bool tcp = context->request != nullptr &&
                     gst_rtsp_message_get_header(context->request, GST_RTSP_HDR_TRANSPORT, &transport, 0) == GST_RTSP_OK &&
                     std::strstr(transport, "RTP/AVP/TCP") != nullptr;
    if (!tcp || tcp_refusals_left <= 0) return GST_RTSP_STS_OK;
    --tcp_refusals_left;
    return static_cast<GstRTSPStatusCode>(refusal_status);
}

void OnClientConnected(GstRTSPServer*, GstRTSPClient* client, gpointer) {
    Say("connection", ++connections);
    g_signal_connect(client, "pre-setup-request", G_CALLBACK(&OnPreSetupRequest), nullptr);
    g_signal_connect(client, "send-message", G_CALLBACK(&OnSendMessage), nullptr);
    g_signal_connect(client, "new-session", G_CALLBACK(&OnNewSession), nullptr);
    g_signal_connect(client, "play-request", G_CALLBACK(&OnPlayRequest), nullptr);
}

bool ParseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--port") {
            options->port = value;
        } else if (name == "--user") {
            options->user = value;
        } else if (name == "--password") {
            options->password = value;
        } else if (name == "--transport") {
            options->transport = value;
        } else if (name == "--width") {
            options->width = std::stoi(value);
        } else if (name == "--height") {
            options->height = std::stoi(value);
        } else if (name == "--fps") {
            options->fps = std::stoi(value);
        } else if (name == "--sdp-bytes") {
            options->sdp_bytes = std::stoll(value);
        } else if (name == "--refuse-tcp") {
            options->refuse_tcp = std::stoi(value);
        } else if (name == "--refusal-status") {
            options->refusal_status = std::stoi(value);
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && !options->user.empty() && options->width > 0 && options->height > 0 &&
           options->fps > 0 && options->fps <= 1000 &&
           (options->transport == "any" || options->transport == "tcp" ||
            options->transport == "udp");
}

// The server gone wrong of --sdp-bytes, on plain sockets: gst-rtsp-server builds its session
// descriptions itself.
// The CSeq of a request head, which the answer repeats.
std::string CSeqOf(const std::string& head) {
    const std::size_t at = head.find("CSeq:");
    if (at == std::string::npos) return "0";
    const std::size_t start = head.find_first_not_of(' ', at + 5);
    return head.substr(start, head.find("\r\n", start) - start);
}

bool SendHugeDescription(int fd, const std::string& cseq, long long bytes) {
    const std::string head = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=padding\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n";
    const std::string tail = "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=control:stream=0\r\n";
    const std::string line = "a=x-padding:" + std::string(50, 'a') + "\r\n";
    const long long room = std::max(0LL, bytes - static_cast<long long>(head.size() + tail.size()));
    const long long lines = room / static_cast<long long>(line.size());
    const long long length = static_cast<long long>(head.size() + tail.size()) +
                             lines * static_cast<long long>(line.size());
    std::string block;
    for (int i = 0; i < 1000; ++i) block += line;
    if (!SendAll(fd, "RTSP/1.0 200 OK\r\nCSeq: " + cseq +
                         "\r\nContent-Type: application/sdp\r\nContent-Length: " +
                         std::to_string(length) + "\r\n\r\n" + head)) {
        return false;
    }
    for (long long left = lines; left > 0; left -= 1000) {
        if (!SendAll(fd, left >= 1000 ? block : block.substr(0, static_cast<std::size_t>(left) * line.size()))) {
            return false;
        }
    }
    return SendAll(fd, tail);
}

void ServeHugeDescription(int fd, long long bytes) {
    std::string pending;
    char buffer[4096];
    while (true) {
        const std::size_t end = pending.find("\r\n\r\n");
        if (end == std::string::npos) {
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0 || pending.size() > 65536) break;
            pending.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        const std::string head = pending.substr(0, end);
        pending.erase(0, end + 4);
        const std::string cseq = CSeqOf(head);
        bool ok = true;
        if (head.rfind("OPTIONS", 0) == 0) {
            ok = SendAll(fd, "RTSP/1.0 200 OK\r\nCSeq: " + cseq +
                                 "\r\nPublic: OPTIONS, DESCRIBE, SETUP, PLAY, TEARDOWN\r\n\r\n");
        } else if (head.rfind("DESCRIBE", 0) == 0) {
            ok = SendHugeDescription(fd, cseq, bytes);
        } else {
            ok = SendAll(fd, "RTSP/1.0 455 Method Not Valid in This State\r\nCSeq: " + cseq + "\r\n\r\n");
        }
        if (!ok) break;
    }
    close(fd);
}

int RunHugeDescriptionServer(const Options& options) {
    int port = 0;
    const int listener = test_servers::ListenOnLoopback(std::stoi(options.port), &port);
    if (listener < 0) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%s\n", options.port.c_str());
        return 1;
    }
    Say("listening", port);
    while (true) {  // until the test kills it
        const int client = accept(listener, nullptr, nullptr);
        if (client < 0) continue;
        Say("connection", ++connections);
        std::thread(&ServeHugeDescription, client, options.sdp_bytes).detach();
    }
}

void Mount(GstRTSPMountPoints* mounts, const char* path, const char* launch,
           GstRTSPLowerTrans protocols) {
    GstRTSPMediaFactory* factory = gst_rtsp_media_factory_new();
    gst_rtsp_media_factory_set_launch(factory, launch);
    gst_rtsp_media_factory_set_protocols(factory, protocols);
    gst_rtsp_media_factory_add_role(factory, "viewer", GST_RTSP_PERM_MEDIA_FACTORY_ACCESS,
                                    G_TYPE_BOOLEAN, TRUE, GST_RTSP_PERM_MEDIA_FACTORY_CONSTRUCT,
                                    G_TYPE_BOOLEAN, TRUE, nullptr);
    gst_rtsp_mount_points_add_factory(mounts, path, factory);  // takes the factory
}

}  // namespace

int main(int argc, char** argv) {
    gst_init(&argc, &argv);
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: %s --port N --user U --password P [--transport any|tcp|udp] "
                     "[--refuse-tcp N [--refusal-status S]] [--width W --height H --fps F] [--sdp-bytes N]\n",
                     argv[0]);
        return 2;
    }
    if (options.sdp_bytes > 0) return RunHugeDescriptionServer(options);
    tcp_refusals_left = options.refuse_tcp;
    refusal_status = options.refusal_status;
    auto protocols = static_cast<GstRTSPLowerTrans>(GST_RTSP_LOWER_TRANS_UDP | GST_RTSP_LOWER_TRANS_TCP);
    if (options.transport == "tcp") protocols = GST_RTSP_LOWER_TRANS_TCP;
    if (options.transport == "udp") protocols = GST_RTSP_LOWER_TRANS_UDP;

    GstRTSPServer* server = gst_rtsp_server_new();
    gst_rtsp_server_set_address(server, "127.0.0.1");
    gst_rtsp_server_set_service(server, options.port.c_str());

    GstRTSPAuth* auth = gst_rtsp_auth_new();
    GstRTSPToken* token =
        gst_rtsp_token_new(GST_RTSP_TOKEN_MEDIA_FACTORY_ROLE, G_TYPE_STRING, "viewer", nullptr);
    gchar* basic = gst_rtsp_auth_make_basic(options.user.c_str(), options.password.c_str());
    gst_rtsp_auth_add_basic(auth, basic, token);
    g_free(basic);
    gst_rtsp_token_unref(token);
    gst_rtsp_server_set_auth(server, auth);
    g_object_unref(auth);

    GstRTSPMountPoints* mounts = gst_rtsp_server_get_mount_points(server);
    Mount(mounts, "/h264", H264Launch(options).c_str(), protocols);
    Mount(mounts, "/mjpeg", JpegLaunch(options).c_str(), protocols);
    g_object_unref(mounts);

    g_signal_connect(server, "client-connected", G_CALLBACK(&OnClientConnected), nullptr);
    if (gst_rtsp_server_attach(server, nullptr) == 0) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%s\n", options.port.c_str());
        return 1;
    }
    Say("listening", gst_rtsp_server_get_bound_port(server));
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_main_loop_run(loop);  // until the test kills it
    return 0;
}
