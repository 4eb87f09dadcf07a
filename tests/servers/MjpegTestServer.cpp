// An HTTP MJPEG camera for tests: a moving test pattern as multipart/x-mixed-replace JPEG
// frames behind Basic authentication, on 127.0.0.1 only.
//
//   mjpeg_test_server --port N --user U --password P [--width W --height H --fps F]
//                     [--misbehave MODE] [--declare-size WxH]
//
// --port 0 lets the system choose. The picture is 320x240 at 10 frames a second unless asked
// otherwise (the benchmarks ask for HD at 30). A camera gone wrong, for the client's bounds:
//   --misbehave huge-length         the first part says Content-Length 2 GB and never ends
//   --misbehave endless-part        the first part has no length and its boundary never comes
//   --misbehave endless-part-head   the first part's headers never end
//   --misbehave endless-head        the response's own headers never end
//   --misbehave garbage             random bytes instead of parts
//   --declare-size WxH              every picture's JPEG frame header claims WxH pixels; the
//                                   data is that of the real picture (decoders fill in grey)
// Writes to stdout, one line each:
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
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/servers/LoopbackSocket.h"

namespace {

using test_servers::SendAll;

constexpr std::size_t kLongestHead = 16384;

struct Options {
    int port = 0;
    std::string user;
    std::string password;
    int width = 320;
    int height = 240;
    int fps = 10;
    std::string misbehave;  // empty: a good camera
    int declared_width = 0;
    int declared_height = 0;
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

// Rewrites the size in the frame header (SOF0, as jpegenc writes it) of a JPEG picture.
void DeclareSize(std::string* jpeg, int width, int height) {
    for (std::size_t at = 2; at + 9 < jpeg->size(); ++at) {
        if (static_cast<unsigned char>((*jpeg)[at]) == 0xFF &&
            static_cast<unsigned char>((*jpeg)[at + 1]) == 0xC0) {
            (*jpeg)[at + 5] = static_cast<char>(height >> 8);
            (*jpeg)[at + 6] = static_cast<char>(height & 0xFF);
            (*jpeg)[at + 7] = static_cast<char>(width >> 8);
            (*jpeg)[at + 8] = static_cast<char>(width & 0xFF);
            return;
        }
    }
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

// Sends block, then block again, until the client goes away.
void SendForever(int fd, const std::string& block) {
    while (SendAll(fd, block)) {
    }
}

std::string RandomBytes(std::size_t count) {
    std::mt19937 random(7);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// What a camera gone wrong sends after the response's status line; never returns while the
// client reads.
void Misbehave(int fd, const std::string& mode, const std::string& frame) {
    const std::string multipart =
        "Content-Type: multipart/x-mixed-replace; boundary=frame\r\nConnection: close\r\n\r\n";
    if (mode == "endless-head") {
        SendForever(fd, "X-Padding: " + std::string(1000, 'a') + "\r\n");
    } else if (mode == "garbage") {
        SendAll(fd, multipart);
        SendForever(fd, RandomBytes(65536));
    } else if (mode == "endless-part-head") {
        SendAll(fd, multipart + "--frame\r\nContent-Type: image/jpeg\r\n");
        SendForever(fd, "X-Padding: " + std::string(1000, 'a') + "\r\n");
    } else {
        const std::string length = mode == "huge-length" ? "Content-Length: 2147483648\r\n" : "";
        SendAll(fd, multipart + "--frame\r\nContent-Type: image/jpeg\r\n" + length + "\r\n");
        // The picture's bytes over and over: a part that never reaches its end.
        SendForever(fd, frame);
    }
}

void Serve(int fd, const std::vector<std::string>& frames, const std::string& expected,
           std::chrono::microseconds frame_pause, const std::string& misbehave) {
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
        if (!misbehave.empty()) {
            if (SendAll(fd, "HTTP/1.1 200 OK\r\n")) Misbehave(fd, misbehave, frames[0]);
            break;
        }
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
        } else if (name == "--misbehave") {
            options->misbehave = value;
        } else if (name == "--declare-size") {
            if (std::sscanf(value.c_str(), "%dx%d", &options->declared_width,
                            &options->declared_height) != 2) {
                return false;
            }
        } else {
            return false;
        }
    }
    const std::string& m = options->misbehave;
    const bool known = m.empty() || m == "huge-length" || m == "endless-part" ||
                       m == "endless-part-head" || m == "endless-head" || m == "garbage";
    return argc % 2 == 1 && !options->user.empty() && options->width > 0 && options->height > 0 &&
           options->fps > 0 && options->fps <= 1000 && known &&
           options->declared_width >= 0 && options->declared_width <= 65535 &&
           options->declared_height >= 0 && options->declared_height <= 65535;
}

}  // namespace

int main(int argc, char** argv) {
    gst_init(&argc, &argv);
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: %s --port N --user U --password P [--width W --height H --fps F] "
                     "[--misbehave MODE] [--declare-size WxH]\n",
                     argv[0]);
        return 2;
    }
    std::vector<std::string> frames = MakeFrames(options);
    if (frames.empty()) return 1;
    if (options.declared_width > 0 && options.declared_height > 0) {
        for (std::string& frame : frames) {
            DeclareSize(&frame, options.declared_width, options.declared_height);
        }
    }
    const std::string pair = options.user + ":" + options.password;
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(pair.data()), pair.size());
    const std::string expected = encoded;
    g_free(encoded);

    int port = 0;
    const int listener = test_servers::ListenOnLoopback(options.port, &port);
    if (listener < 0) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", options.port);
        return 1;
    }
    {
        const std::lock_guard lock(say_mutex);
        std::printf("listening %d\n", port);
        std::fflush(stdout);
    }
    const std::chrono::microseconds frame_pause(1000000 / options.fps);
    while (true) {  // until the test kills it
        const int client = accept(listener, nullptr, nullptr);
        if (client < 0) continue;
        Say("connection", &connections);
        std::thread(&Serve, client, std::cref(frames), std::cref(expected), frame_pause,
                    std::cref(options.misbehave))
            .detach();
    }
}
