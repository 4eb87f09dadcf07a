// An RTSP camera for tests: a moving test pattern as H.264 (/h264) and as JPEG (/mjpeg),
// behind Basic authentication, on 127.0.0.1 only.
//
//   rtsp_test_server --port N --user U --password P [--transport any|tcp|udp]
//                    [--width W --height H --fps F]
//
// --port 0 lets the system choose. --transport tcp refuses UDP, udp refuses TCP (the client
// then gets "461 Unsupported Transport" for the other). The picture is 320x240 at 10 frames a
// second unless asked otherwise (the benchmarks ask for HD at 30). Writes to stdout, one line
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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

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
};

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

void OnClientConnected(GstRTSPServer*, GstRTSPClient* client, gpointer) {
    Say("connection", ++connections);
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
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && !options->user.empty() && options->width > 0 && options->height > 0 &&
           options->fps > 0 && options->fps <= 1000 &&
           (options->transport == "any" || options->transport == "tcp" ||
            options->transport == "udp");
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
                     "[--width W --height H --fps F]\n",
                     argv[0]);
        return 2;
    }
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
