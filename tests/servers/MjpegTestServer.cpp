// An HTTP MJPEG camera for tests: a moving test pattern as multipart/x-mixed-replace JPEG
// frames behind Basic authentication, on 127.0.0.1 only.
//
//   mjpeg_test_server --port N --user U --password P [--width W --height H --fps F]
//
// --port 0 lets the system choose. The picture is 320x240 at 10 frames a second unless asked
// otherwise (the benchmarks ask for HD at 30). Writes to stdout, one line each:
//   listening PORT        once it accepts connections
//   connection N          each time a client connects (N counts from 1)
//   stream N              each time an authorised request starts a stream
//   refused [with login]  each request answered 401, and whether it carried credentials
#include <arpa/inet.h>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kLongestHead = 16384;

struct Options {
    int port = 0;
    std::string user;
    std::string password;
    int width = 320;
    int height = 240;
    int fps = 10;
};

std::mutex say_mutex;
int connections = 0;
int streams = 0;

void Say(const char* what, int* counter) {
    const std::lock_guard lock(say_mutex);
    std::printf("%s %d\n", what, ++*counter);
    std::fflush(stdout);
}

// One second of a moving ball, encoded once and sent round and round, so that the server's
// own work stays small beside its client's.
std::vector<std::string> MakeFrames(const Options& options) {
    const int count = options.fps;
    const std::string launch =
        "videotestsrc pattern=ball num-buffers=" + std::to_string(count) +
        " ! video/x-raw,width=" + std::to_string(options.width) +
        ",height=" + std::to_string(options.height) + ",framerate=" + std::to_string(options.fps) +
        "/1 ! jpegenc quality=70 ! appsink name=out sync=false";
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(launch.c_str(), &error);
    std::vector<std::string> frames;
    if (pipeline == nullptr) {
        std::fprintf(stderr, "cannot make frames: %s\n", error != nullptr ? error->message : "");
        g_clear_error(&error);
        return frames;
    }
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    for (int i = 0; i < count; ++i) {
        GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 10 * GST_SECOND);
        if (sample == nullptr) break;
        GstMapInfo map;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            frames.emplace_back(reinterpret_cast<const char*>(map.data), map.size);
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    return frames;
}

bool SendAll(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads up to the blank line after the headers; false when the client went away.
bool ReadHead(int fd, std::string* head) {
    head->clear();
    char c = 0;
    while (head->size() < kLongestHead) {
        if (recv(fd, &c, 1, 0) != 1) return false;
        head->push_back(c);
        if (head->size() >= 4 && head->compare(head->size() - 4, 4, "\r\n\r\n") == 0) return true;
    }
    return false;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool Authorised(const std::string& head, const std::string& expected) {
    const std::string lower = Lower(head);
    const std::string field = "\r\nauthorization: basic ";
    const std::size_t at = lower.find(field);
    if (at == std::string::npos) return false;
    const std::size_t start = at + field.size();
    const std::size_t end = head.find("\r\n", start);
    return head.substr(start, end - start) == expected;
}

void Serve(int fd, const std::vector<std::string>& frames, const std::string& expected,
           std::chrono::microseconds frame_pause) {
    // A client that says nothing is dropped instead of holding a thread for ever.
    timeval limit{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string head;
    // The refusal keeps the connection open, so that a client answering the challenge
    // comes back on the same connection.
    while (ReadHead(fd, &head)) {
        if (!Authorised(head, expected)) {
            {
                const std::lock_guard lock(say_mutex);
                std::printf("refused%s\n", Lower(head).find("\r\nauthorization:") != std::string::npos ? " with login" : "");
                std::fflush(stdout);
            }
            if (!SendAll(fd, "HTTP/1.1 401 Unauthorized\r\n"
                             "WWW-Authenticate: Basic realm=\"camera\"\r\n"
                             "Content-Length: 0\r\n\r\n")) {
                break;
            }
            continue;
        }
        Say("stream", &streams);
        if (!SendAll(fd, "HTTP/1.1 200 OK\r\n"
                         "Content-Type: multipart/x-mixed-replace; boundary=frame\r\n"
                         "Cache-Control: no-cache\r\nConnection: close\r\n\r\n")) {
            break;
        }
        // Paced by the clock, not by pauses after each send: a big frame takes a while to
        // send, and the rate asked for is the rate served. After a stall (a test freezes the
        // server) it goes on at that rate rather than sending the missed frames at once.
        auto due = std::chrono::steady_clock::now();
        for (std::size_t i = 0;; i = (i + 1) % frames.size()) {
            const std::string part = "--frame\r\nContent-Type: image/jpeg\r\nContent-Length: " +
                                     std::to_string(frames[i].size()) + "\r\n\r\n" + frames[i] +
                                     "\r\n";
            if (!SendAll(fd, part)) break;
            due = std::max(due + frame_pause, std::chrono::steady_clock::now());
            std::this_thread::sleep_until(due);
        }
        break;
    }
    close(fd);
}

bool ParseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--port") {
            options->port = std::stoi(value);
        } else if (name == "--user") {
            options->user = value;
        } else if (name == "--password") {
            options->password = value;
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
           options->fps > 0 && options->fps <= 1000;
}

}  // namespace

int main(int argc, char** argv) {
    gst_init(&argc, &argv);
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr, "usage: %s --port N --user U --password P [--width W --height H --fps F]\n",
                     argv[0]);
        return 2;
    }
    const std::vector<std::string> frames = MakeFrames(options);
    if (frames.empty()) return 1;
    const std::string pair = options.user + ":" + options.password;
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(pair.data()), pair.size());
    const std::string expected = encoded;
    g_free(encoded);

    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(options.port));
    socklen_t length = sizeof address;
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    if (listener < 0 || bind(listener, raw, length) != 0 || listen(listener, 16) != 0 ||
        getsockname(listener, raw, &length) != 0) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", options.port);
        return 1;
    }
    {
        const std::lock_guard lock(say_mutex);
        std::printf("listening %d\n", ntohs(address.sin_port));
        std::fflush(stdout);
    }
    const std::chrono::microseconds frame_pause(1000000 / options.fps);
    while (true) {  // until the test kills it
        const int client = accept(listener, nullptr, nullptr);
        if (client < 0) continue;
        Say("connection", &connections);
        std::thread(&Serve, client, std::cref(frames), std::cref(expected), frame_pause).detach();
    }
}
