// The bare side of bench/preview.sh: a GStreamer pipeline from a gst-launch description with
// nothing of the program around it. Two things gst-launch-1.0 cannot do, and the program does,
// are done here the program's way, so that both sides do the same work: a file plays in a loop
// (a flushing seek to its start, to a key frame, at its end), and the source element that
// uridecodebin3 makes gets the properties the program gives it (a camera's user and password,
// RTSP over TCP, a live HTTP source).
//
//   bare_pipeline [--loop] [--source-property NAME=VALUE]... [--seconds N] DESCRIPTION...
//
// Prints "playing" once the pipeline plays, "fed" once every sink in it has had a frame
// (the benchmark lets it settle from there, as it does the program from its first picture),
// and "frames N T" every second: how many frames its sinks have had by then (T, seconds
// since the epoch), so that a bare side that stalled is seen as one. Ends by itself after N seconds (600 unless told),
// so that a run that loses track of it does not leave it behind; exits 1 on a pipeline error.
#include <gst/gst.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Options {
    bool loop = false;
    std::vector<std::pair<std::string, std::string>> source_properties;
    unsigned seconds = 600;
    std::string description;
};

struct Run {
    Options options;
    GstElement* pipeline = nullptr;
    GMainLoop* loop = nullptr;
    bool said_playing = false;
    int status = 0;
    int sinks = 0;
    std::atomic<int> sinks_fed{0};
    std::atomic<long> frames{0};
};

bool ParseOptions(int argc, char** argv, Options* options) {
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--loop") {
            options->loop = true;
        } else if (arg == "--source-property" && i + 1 < argc) {
            const std::string pair = argv[++i];
            const std::size_t equals = pair.find('=');
            if (equals == std::string::npos || equals == 0) return false;
            options->source_properties.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
        } else if (arg == "--seconds" && i + 1 < argc) {
            options->seconds = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else {
            break;
        }
    }
    for (; i < argc; ++i) {
        if (!options->description.empty()) options->description += ' ';
        options->description += argv[i];
    }
    return !options->description.empty() && options->seconds > 0;
}

void OnSourceSetup(GstElement*, GstElement* source, gpointer data) {
    const auto* options = static_cast<const Options*>(data);
    for (const auto& [name, value] : options->source_properties) {
        // Only what this kind of source has: one list serves HTTP and RTSP alike.
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(source), name.c_str()) != nullptr) {
            gst_util_set_object_arg(G_OBJECT(source), name.c_str(), value.c_str());
        }
    }
}

void ConnectSourceSetup(Run* run) {
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(run->pipeline));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        if (g_signal_lookup("source-setup", G_OBJECT_TYPE(element)) != 0) {
            g_signal_connect(element, "source-setup", G_CALLBACK(&OnSourceSetup), &run->options);
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
}

struct SinkWatch {
    Run* run;
    std::atomic<bool> fed{false};
};

// Runs on the streaming threads.
GstPadProbeReturn OnFrame(GstPad*, GstPadProbeInfo*, gpointer data) {
    auto* watch = static_cast<SinkWatch*>(data);
    watch->run->frames.fetch_add(1);
    if (!watch->fed.exchange(true) && watch->run->sinks_fed.fetch_add(1) + 1 == watch->run->sinks) {
        std::printf("fed\n");
        std::fflush(stdout);
    }
    return GST_PAD_PROBE_OK;
}

void DeleteWatch(gpointer data) { delete static_cast<SinkWatch*>(data); }

void WatchSinks(Run* run) {
    std::vector<GstPad*> pads;
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(run->pipeline));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        // Every sink: a fakesink, or a waylandsink that shows the frames on a compositor.
        if (GST_OBJECT_FLAG_IS_SET(element, GST_ELEMENT_FLAG_SINK)) {
            GstPad* pad = gst_element_get_static_pad(element, "sink");
            if (pad != nullptr) pads.push_back(pad);
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    // Counted before any probe is added, so that no sink's first frame sees a partial count.
    run->sinks = static_cast<int>(pads.size());
    for (GstPad* pad : pads) {
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &OnFrame, new SinkWatch{run}, &DeleteWatch);
        gst_object_unref(pad);
    }
}

gboolean OnSecond(gpointer data) {
    std::printf("frames %ld %.3f\n", static_cast<Run*>(data)->frames.load(),
                static_cast<double>(g_get_real_time()) / G_USEC_PER_SEC);
    std::fflush(stdout);
    return TRUE;
}

gboolean OnBusMessage(GstBus*, GstMessage* message, gpointer data) {
    auto* run = static_cast<Run*>(data);
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_EOS:
            if (run->options.loop &&
                gst_element_seek_simple(run->pipeline, GST_FORMAT_TIME,
                                        static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH |
                                                                  GST_SEEK_FLAG_KEY_UNIT),
                                        0)) {
                break;
            }
            g_main_loop_quit(run->loop);
            break;
        case GST_MESSAGE_ERROR: {
            GError* error = nullptr;
            gchar* debug = nullptr;
            gst_message_parse_error(message, &error, &debug);
            std::fprintf(stderr, "error from %s: %s\n%s\n", GST_OBJECT_NAME(GST_MESSAGE_SRC(message)),
                         error != nullptr ? error->message : "", debug != nullptr ? debug : "");
            g_clear_error(&error);
            g_free(debug);
            run->status = 1;
            g_main_loop_quit(run->loop);
            break;
        }
        case GST_MESSAGE_STATE_CHANGED:
            if (GST_MESSAGE_SRC(message) == GST_OBJECT(run->pipeline) && !run->said_playing) {
                GstState now = GST_STATE_NULL;
                gst_message_parse_state_changed(message, nullptr, &now, nullptr);
                if (now == GST_STATE_PLAYING) {
                    run->said_playing = true;
                    std::printf("playing\n");
                    std::fflush(stdout);
                }
            }
            break;
        default:
            break;
    }
    return TRUE;
}

gboolean OnTimeUp(gpointer data) {
    g_main_loop_quit(static_cast<Run*>(data)->loop);
    return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
    gst_init(&argc, &argv);
    Run run;
    if (!ParseOptions(argc, argv, &run.options)) {
        std::fprintf(stderr,
                     "usage: %s [--loop] [--source-property NAME=VALUE]... [--seconds N] "
                     "DESCRIPTION...\n",
                     argv[0]);
        return 2;
    }
    GError* error = nullptr;
    run.pipeline = gst_parse_launch(run.options.description.c_str(), &error);
    if (run.pipeline == nullptr || error != nullptr) {
        std::fprintf(stderr, "cannot make the pipeline: %s\n", error != nullptr ? error->message : "");
        g_clear_error(&error);
        return 2;
    }
    // A single chain comes back as the element itself, not in a pipeline.
    if (!GST_IS_PIPELINE(run.pipeline)) {
        GstElement* pipeline = gst_pipeline_new(nullptr);
        gst_bin_add(GST_BIN(pipeline), run.pipeline);
        run.pipeline = pipeline;
    }
    ConnectSourceSetup(&run);
    WatchSinks(&run);
    run.loop = g_main_loop_new(nullptr, FALSE);
    GstBus* bus = gst_element_get_bus(run.pipeline);
    gst_bus_add_watch(bus, &OnBusMessage, &run);
    gst_object_unref(bus);
    g_timeout_add_seconds(run.options.seconds, &OnTimeUp, &run);
    g_timeout_add_seconds(1, &OnSecond, &run);
    if (gst_element_set_state(run.pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        std::fprintf(stderr, "the pipeline does not start\n");
        run.status = 1;
    } else {
        g_main_loop_run(run.loop);
    }
    gst_element_set_state(run.pipeline, GST_STATE_NULL);
    gst_object_unref(run.pipeline);
    g_main_loop_unref(run.loop);
    return run.status;
}
