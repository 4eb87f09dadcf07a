#include "platform/video/GstPipelines.h"

#include <gst/app/gstappsink.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/video/CameraModes.h"
#include "platform/video/MappableFramePool.h"
#include "platform/video/ProblemText.h"
#include "platform/video/RedactUrl.h"
#include "platform/video/RtspDescriptionCheck.h"
#include "platform/video/RtspLogin.h"
#include "platform/video/RtspTransport.h"
#include "platform/video/SourceLimits.h"
#include "platform/video/SourceRefusal.h"

namespace platform {
namespace {

// Network cameras over RTSP default to two seconds of jitter buffer.
constexpr guint kRtspLatencyMs = 150;
constexpr int kPatternFps = 30;
constexpr int kCameraFps = 30;

struct CapsUnref {
    void operator()(GstCaps* caps) const { gst_caps_unref(caps); }
};
using CapsPtr = std::unique_ptr<GstCaps, CapsUnref>;

// Collects elements into a bin and reports the first thing that went wrong.
class Assembly {
public:
    Assembly() : pipeline_(static_cast<GstElement*>(gst_object_ref_sink(gst_pipeline_new(nullptr)))) {}

    GstElement* Add(const char* factory) {
        if (!error_.empty()) return nullptr;
        GstElement* element = gst_element_factory_make(factory, nullptr);
        if (element == nullptr) {
            error_ = std::string(kElementMissing) + " " + factory;
            return nullptr;
        }
        gst_bin_add(GST_BIN(pipeline_.get()), element);
        return element;
    }

    void Link(GstElement* from, GstElement* to) {
        if (!error_.empty() || from == nullptr || to == nullptr) return;
        if (!gst_element_link(from, to)) {
            error_ = std::string(kElementsUnlinked) + ": " + GST_OBJECT_NAME(from) + " -> " + GST_OBJECT_NAME(to);
        }
    }

    void Fail(std::string error) {
        if (error_.empty()) error_ = std::move(error);
    }

    GstElement* pipeline() const { return pipeline_.get(); }
    bool ok() const { return error_.empty(); }

    BuiltPipeline Finish(GstElement* sink) {
        BuiltPipeline built;
        if (ok()) {
            LimitWhatSourcesSend(pipeline_.get());
            built.pipeline = std::move(pipeline_);
            built.sink = sink;
        } else {
            built.error = error_;
        }
        return built;
    }

private:
    PipelinePtr pipeline_;
    std::string error_;
};

// What the preview paints as it stands (a 32-bit screen image), at the window's size.
CapsPtr FrameCaps(const PipelineSpec& order) {
    return CapsPtr(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width",
                                       G_TYPE_INT, order.width, "height", G_TYPE_INT,
                                       order.height, nullptr));
}

// [videoscale] ! videoconvert ! appsink(BGRx, size); returns the element to feed. Scaling
// comes first: a large picture is shrunk in its own (usually smaller) format, and only the
// window's few pixels are converted.
GstElement* AddTail(Assembly& a, const PipelineSpec& order, bool sync, GstElement** sink_out,
                    bool scale_needed = true) {
    GstElement* scale = scale_needed ? a.Add("videoscale") : nullptr;
    GstElement* convert = a.Add("videoconvert");
    GstElement* sink = a.Add("appsink");
    if (!a.ok()) return nullptr;
    const CapsPtr caps = FrameCaps(order);
    // Without a bound the sink queues every frame the caller has not taken yet.
    g_object_set(sink, "caps", caps.get(), "max-buffers", 1U, "drop", TRUE, "sync",
                 sync ? TRUE : FALSE, "emit-signals", FALSE, "enable-last-sample", FALSE,
                 nullptr);
    OfferMappableFramePool(sink);
    a.Link(convert, sink);
    *sink_out = sink;
    if (scale == nullptr) return convert;
    a.Link(scale, convert);
    return scale;
}

bool IsVideoPad(GstPad* pad) {
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (caps == nullptr) caps = gst_pad_query_caps(pad, nullptr);
    bool video = false;
    if (caps != nullptr && gst_caps_get_size(caps) > 0) {
        const gchar* name = gst_structure_get_name(gst_caps_get_structure(caps, 0));
        video = g_str_has_prefix(name, "video/") != 0;
    }
    if (caps != nullptr) gst_caps_unref(caps);
    return video;
}

// Decoders expose their streams late; the first video stream goes to the tail, anything
// else (sound, a second video) to a sink that discards it so it cannot stall the rest.
void OnPadAdded(GstElement* decoder, GstPad* pad, gpointer data) {
    auto* tail = static_cast<GstElement*>(data);
    GstPad* tail_pad = gst_element_get_static_pad(tail, "sink");
    if (tail_pad != nullptr && !gst_pad_is_linked(tail_pad) && IsVideoPad(pad) &&
        gst_pad_link(pad, tail_pad) == GST_PAD_LINK_OK) {
        gst_object_unref(tail_pad);
        return;
    }
    if (tail_pad != nullptr) gst_object_unref(tail_pad);
    GstObject* parent = gst_element_get_parent(decoder);
    if (parent == nullptr) return;
    GstElement* discard = gst_element_factory_make("fakesink", nullptr);
    if (discard != nullptr) {
        g_object_set(discard, "sync", FALSE, "async", FALSE, nullptr);
        gst_bin_add(GST_BIN(parent), discard);
        GstPad* discard_pad = gst_element_get_static_pad(discard, "sink");
        gst_pad_link(pad, discard_pad);
        gst_object_unref(discard_pad);
        gst_element_sync_state_with_parent(discard);
    }
    gst_object_unref(parent);
}

void ReleaseTail(gpointer tail, GClosure*) { gst_object_unref(tail); }

void ConnectPadAdded(GstElement* decoder, GstElement* tail) {
    g_signal_connect_data(decoder, "pad-added", reinterpret_cast<GCallback>(&OnPadAdded),
                          gst_object_ref(tail), &ReleaseTail, static_cast<GConnectFlags>(0));
}

// What the source element gets once uridecodebin3 has made it.
struct SourceSettings {
    std::string user;
    std::string password;
    bool rtsp_over_udp = false;
};

bool HasProperty(GstElement* element, const char* name) {
    return g_object_class_find_property(G_OBJECT_GET_CLASS(element), name) != nullptr;
}

void OnSourceSetup(GstElement*, GstElement* source, gpointer data) {
    const auto* settings = static_cast<const SourceSettings*>(data);
    if (!settings->user.empty() && HasProperty(source, "user-id") &&
        HasProperty(source, "user-pw")) {
        g_object_set(source, "user-id", settings->user.c_str(), "user-pw",
                     settings->password.c_str(), nullptr);
    }
    GstElementFactory* factory = gst_element_get_factory(source);
    const std::string kind = factory != nullptr ? GST_OBJECT_NAME(factory) : "";
    if (kind == "rtspsrc" && HasProperty(source, "latency")) {
        g_object_set(source, "latency", kRtspLatencyMs, nullptr);
    }
    if (kind == "rtspsrc") {
        SendEachLoginOnce(source);
        NoteSetupRequests(source);
    }
    if (kind == "rtspsrc" && HasProperty(source, "protocols")) {
        // rtspsrc would try UDP first and move to TCP only after 5 s without a packet, which
        // is never for a camera behind NAT or a firewall that drops UDP. Interleaved in the
        // one TCP connection gets through wherever the connection does.
        gst_util_set_object_arg(G_OBJECT(source), "protocols",
                                settings->rtsp_over_udp ? "udp+udp-mcast" : "tcp");
    }
    if (kind == "souphttpsrc" && HasProperty(source, "is-live")) {
        // An MJPEG camera over HTTP is a live feed, not a download to buffer ahead.
        g_object_set(source, "is-live", TRUE, nullptr);
    }
}

void DeleteSettings(gpointer data, GClosure*) { delete static_cast<SourceSettings*>(data); }

// rtspsrc takes a session description of any size; one past our bound is refused before
// rtspsrc ever asks for it.
DescriptionSize CheckDescription(const UrlCredentials& parts) {
    // A scheme is read in any case ("RTSP://" is a camera URL as well).
    const bool rtsp = g_ascii_strncasecmp(parts.url.c_str(), "rtsp://", 7) == 0;
    return rtsp ? CheckRtspDescription(parts.url, parts.user, parts.password)
                : DescriptionSize::Unknown;
}

BuiltPipeline BuildTestPattern(const PipelineSpec& order) {
    Assembly a;
    GstElement* src = a.Add("videotestsrc");
    GstElement* filter = a.Add("capsfilter");
    GstElement* sink = nullptr;
    // The pattern is generated at the wanted size and in the frame's format already.
    GstElement* tail = AddTail(a, order, false, &sink, false);
    if (!a.ok()) return a.Finish(nullptr);
    g_object_set(src, "is-live", TRUE, "num-buffers", order.test_pattern_frames, nullptr);
    const CapsPtr caps(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx",
                                           "width", G_TYPE_INT, order.width,
                                           "height", G_TYPE_INT, order.height, "framerate",
                                           GST_TYPE_FRACTION, kPatternFps, 1, nullptr));
    g_object_set(filter, "caps", caps.get(), nullptr);
    a.Link(src, filter);
    a.Link(filter, tail);
    return a.Finish(sink);
}

BuiltPipeline BuildFile(const PipelineSpec& order) {
    Assembly a;
    // Looked at again at every start: the file may have been swapped for a FIFO since it was
    // chosen, and filesrc's open of a FIFO would wait for a writer for good.
    if (const std::string refusal = FileRefusal(KindOfFile(order.location)); !refusal.empty()) {
        a.Fail(refusal);
        return a.Finish(nullptr);
    }
    GstElement* src = a.Add("filesrc");
    GstElement* decoder = a.Add("decodebin3");
    GstElement* sink = nullptr;
    // Synced to the clock, or a file would play as fast as it can be decoded.
    GstElement* tail = AddTail(a, order, true, &sink);
    if (!a.ok()) return a.Finish(nullptr);
    g_object_set(src, "location", order.location.c_str(), nullptr);
    a.Link(src, decoder);
    ConnectPadAdded(decoder, tail);
    return a.Finish(sink);
}

BuiltPipeline BuildUrl(const PipelineSpec& order) {
    Assembly a;
    GstElement* decoder = a.Add("uridecodebin3");
    GstElement* sink = nullptr;
    GstElement* tail = AddTail(a, order, true, &sink);
    if (!a.ok()) return a.Finish(nullptr);
    UrlCredentials parts = SplitUrlCredentials(order.location);
    if (!gst_uri_is_valid(parts.url.c_str())) {
        a.Fail(std::string(kInvalidUrl) + ": " + RedactUrl(order.location));
        return a.Finish(nullptr);
    }
    switch (CheckDescription(parts)) {
        case DescriptionSize::TooLarge: a.Fail(kDescriptionTooLarge); return a.Finish(nullptr);
        case DescriptionSize::LoginRefused: {
            a.Fail(kLoginRefused);
            BuiltPipeline refused = a.Finish(nullptr);
            refused.login_refused = true;
            return refused;
        }
        case DescriptionSize::Fits:
        case DescriptionSize::Unknown: break;
    }
    // The password reaches the source element as a property, so that it is not part of an
    // address GStreamer might quote in a message.
    g_object_set(decoder, "uri", parts.url.c_str(), nullptr);
    auto* settings =
        new SourceSettings{std::move(parts.user), std::move(parts.password), order.rtsp_over_udp};
    g_signal_connect_data(decoder, "source-setup", reinterpret_cast<GCallback>(&OnSourceSetup),
                          settings, &DeleteSettings, static_cast<GConnectFlags>(0));
    ConnectPadAdded(decoder, tail);
    return a.Finish(sink);
}

int ModeSide(const GValue* value, int wanted) {
    if (value == nullptr) return 0;
    if (G_VALUE_HOLDS_INT(value)) return g_value_get_int(value);
    if (GST_VALUE_HOLDS_INT_RANGE(value)) {
        return std::clamp(wanted, gst_value_get_int_range_min(value),
                          gst_value_get_int_range_max(value));
    }
    return 0;
}

// What the device says it can deliver, read by opening it briefly.
CapsPtr ProbeCamera(const std::string& device) {
    GstElement* probe = gst_element_factory_make("v4l2src", nullptr);
    if (probe == nullptr) return nullptr;
    gst_object_ref_sink(probe);
    g_object_set(probe, "device", device.c_str(), nullptr);
    CapsPtr caps;
    if (gst_element_set_state(probe, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
        GstPad* pad = gst_element_get_static_pad(probe, "src");
        if (pad != nullptr) {
            caps.reset(gst_pad_query_caps(pad, nullptr));
            gst_object_unref(pad);
        }
    }
    gst_element_set_state(probe, GST_STATE_NULL);
    gst_object_unref(probe);
    return caps;
}

// The caps to ask the camera for, or null to let it choose.
CapsPtr CameraCaps(const std::string& device, const PipelineSpec& order, bool* jpeg) {
    *jpeg = false;
    const CapsPtr offered = ProbeCamera(device);
    if (!offered || gst_caps_is_any(offered.get())) return nullptr;
    std::vector<CameraMode> modes;
    std::vector<guint> structure_of_mode;
    for (guint i = 0; i < gst_caps_get_size(offered.get()); ++i) {
        const GstStructure* s = gst_caps_get_structure(offered.get(), i);
        CameraMode mode;
        mode.media = gst_structure_get_name(s);
        if (mode.media != "image/jpeg" && mode.media != "video/x-raw") continue;
        const gchar* format = gst_structure_get_string(s, "format");
        if (mode.media == "video/x-raw") {
            if (format == nullptr) continue;
            mode.format = format;
        }
        mode.width = ModeSide(gst_structure_get_value(s, "width"), order.width);
        mode.height = ModeSide(gst_structure_get_value(s, "height"), order.height);
        modes.push_back(mode);
        structure_of_mode.push_back(i);
    }
    const int chosen = ChooseCameraMode(modes, order.width, order.height);
    if (chosen < 0) return nullptr;
    const auto index = static_cast<std::size_t>(chosen);
    const CameraMode& mode = modes[index];
    GstStructure* s =
        gst_structure_copy(gst_caps_get_structure(offered.get(), structure_of_mode[index]));
    gst_structure_fixate_field_nearest_int(s, "width", mode.width);
    gst_structure_fixate_field_nearest_int(s, "height", mode.height);
    gst_structure_fixate_field_nearest_fraction(s, "framerate", kCameraFps, 1);
    gst_structure_fixate(s);
    CapsPtr wanted(gst_caps_new_empty());
    gst_caps_append_structure(wanted.get(), s);
    *jpeg = mode.media == "image/jpeg";
    return wanted;
}

BuiltPipeline BuildCamera(const PipelineSpec& order) {
    Assembly a;
    if (order.location.empty()) {
        a.Fail(kNoCameraDevice);
        return a.Finish(nullptr);
    }
    bool jpeg = false;
    const CapsPtr wanted = CameraCaps(order.location, order, &jpeg);
    GstElement* src = a.Add("v4l2src");
    GstElement* filter = a.Add("capsfilter");
    GstElement* decode = jpeg ? a.Add("jpegdec") : nullptr;
    GstElement* sink = nullptr;
    GstElement* tail = AddTail(a, order, false, &sink);
    if (!a.ok()) return a.Finish(nullptr);
    g_object_set(src, "device", order.location.c_str(), nullptr);
    if (wanted) g_object_set(filter, "caps", wanted.get(), nullptr);
    a.Link(src, filter);
    if (decode != nullptr) {
        a.Link(filter, decode);
        a.Link(decode, tail);
    } else {
        a.Link(filter, tail);
    }
    return a.Finish(sink);
}

}  // namespace

void PipelineDeleter::operator()(GstElement* pipeline) const {
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
}

BuiltPipeline BuildPipeline(const PipelineSpec& order) {
    switch (order.input) {
        case PipelineSpec::Input::Camera: return BuildCamera(order);
        case PipelineSpec::Input::Url: return BuildUrl(order);
        case PipelineSpec::Input::File: return BuildFile(order);
        case PipelineSpec::Input::TestPattern: return BuildTestPattern(order);
    }
    return BuiltPipeline{nullptr, nullptr, kUnknownSource};
}

}  // namespace platform
