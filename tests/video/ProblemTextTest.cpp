/*
 * Checks how errors from GStreamer become the sentences a user reads. Some tests fill a BusError
 * by hand and pass it to ProblemText, LoginRefused or RefusesTransport; others have a real
 * pipeline or element post an error, take the message off the bus and turn it into a BusError with
 * ReadBusError first. The kind of input is passed beside the error to ProblemText, since one error
 * reads differently for a camera, a file and a URL. The tests share no state, but those that use
 * GStreamer's error domains or elements need EnsureGstInitialized before anything else.
 */
#include <gtest/gtest.h>

#include <gst/gst.h>

#include <cerrno>
#include <string>

#include "platform/video/GstInit.h"
#include "platform/video/ProblemText.h"
#include "platform/video/Refusal.h"

namespace platform {
namespace {

using Input = PipelineSpec::Input;

// The system's own words for an errno, as GStreamer quotes them in its debug text.
std::string System(int number) { return std::string("system error: ") + g_strerror(number); }

// One hand-made error and the text it must give. No single field settles the outcome:
// GST_RESOURCE_ERROR_NOT_FOUND for a URL expects kNoStreamThere from rtspsrc with status 404, but
// kServerUnreachable from souphttpsrc with status 0.
struct Case {
    const char* what;
    Input input;
    // A code has a meaning only within its domain: GST_STREAM_ERROR_FAILED and
    // GST_CORE_ERROR_FAILED are the same number.
    GQuark domain;
    int code;
    const char* element;
    // Owns its text, because some rows build it at run time from g_strerror, whose words depend on
    // the system.
    std::string debug;
    // The status the server answered with, or 0 in rows where the error carries none.
    unsigned status;
    std::string expected;
};

TEST(ProblemText, SaysWhatWentWrongInTheUsersWords) {
    EnsureGstInitialized();
    const GQuark resource = GST_RESOURCE_ERROR;
    const GQuark stream = GST_STREAM_ERROR;
    // Several rows differ in one respect only, to pin down what decides. GST_RESOURCE_ERROR_READ
    // from v4l2src means kCameraBusy with the words for EBUSY in the debug text, but
    // kCameraUnplugged with those for ENODEV. A stream failure with "error (-5)" from souphttpsrc
    // is an unreachable server, while "not-negotiated (-4)" from queue keeps the message as it
    // came.
    const Case cases[] = {
        {"camera held by another program", Input::Camera, resource, GST_RESOURCE_ERROR_BUSY,
         "v4l2src", "", 0, kCameraBusy},
        {"camera busy at buffer setup", Input::Camera, resource, GST_RESOURCE_ERROR_READ,
         "v4l2src", "VIDIOC_REQBUFS failed: " + std::string(g_strerror(EBUSY)), 0, kCameraBusy},
        {"camera not in the video group", Input::Camera, resource,
         GST_RESOURCE_ERROR_OPEN_READ_WRITE, "v4l2src", System(EACCES), 0, kCameraDenied},
        {"camera device gone", Input::Camera, resource, GST_RESOURCE_ERROR_NOT_FOUND, "v4l2src",
         System(ENOENT), 0, kCameraUnplugged},
        {"camera pulled while streaming", Input::Camera, resource, GST_RESOURCE_ERROR_READ,
         "v4l2src", "poll error 1: " + std::string(g_strerror(ENODEV)) + " (19)", 0,
         kCameraUnplugged},
        {"camera refuses its settings", Input::Camera, resource, GST_RESOURCE_ERROR_SETTINGS,
         "v4l2src", "", 0, kCameraUnreadable},
        {"camera sends broken JPEG", Input::Camera, stream, GST_STREAM_ERROR_DECODE, "jpegdec", "",
         0, kCameraUndecodable},
        {"file missing", Input::File, resource, GST_RESOURCE_ERROR_NOT_FOUND, "filesrc",
         "No such file \"/x.avi\"", 0, kFileMissing},
        {"file not readable", Input::File, resource, GST_RESOURCE_ERROR_OPEN_READ, "filesrc",
         System(EACCES), 0, kFileDenied},
        {"file of no known type", Input::File, stream, GST_STREAM_ERROR_TYPE_NOT_FOUND, "typefind",
         "", 0, kFileUnplayable},
        {"file without a decoder", Input::File, GST_CORE_ERROR, GST_CORE_ERROR_MISSING_PLUGIN,
         "decodebin3", "", 0, kFileUnplayable},
        {"file that fails to decode", Input::File, stream, GST_STREAM_ERROR_DECODE, "avdec_h264",
         "", 0, kFileUnplayable},
        {"RTSP login refused", Input::Url, resource, GST_RESOURCE_ERROR_NOT_AUTHORIZED, "rtspsrc",
         "Unauthorized (401)", 401, kLoginRefused},
        {"HTTP login refused", Input::Url, resource, GST_RESOURCE_ERROR_NOT_AUTHORIZED,
         "souphttpsrc", "Unauthorized (401)", 401, kLoginRefused},
        {"HTTP forbidden", Input::Url, resource, GST_RESOURCE_ERROR_OPEN_READ, "souphttpsrc", "",
         403, kLoginRefused},
        {"RTSP connection refused", Input::Url, resource, GST_RESOURCE_ERROR_OPEN_READ_WRITE,
         "rtspsrc", "Failed to connect. (Generic error)", 0, kServerUnreachable},
        {"RTSP connection lost", Input::Url, resource, GST_RESOURCE_ERROR_READ, "rtspsrc", "", 0,
         kServerUnreachable},
        {"HTTP connection refused", Input::Url, stream, GST_STREAM_ERROR_FAILED, "souphttpsrc",
         "streaming stopped, reason error (-5)", 0, kServerUnreachable},
        {"host name unknown", Input::Url, resource, GST_RESOURCE_ERROR_NOT_FOUND, "souphttpsrc",
         "", 0, kServerUnreachable},
        {"wrong path on the server", Input::Url, resource, GST_RESOURCE_ERROR_NOT_FOUND, "rtspsrc",
         "Not Found (404)", 404, kNoStreamThere},
        {"camera stream undecodable", Input::Url, stream, GST_STREAM_ERROR_DECODE, "avdec_h264",
         "", 0, kStreamUnplayable},
        {"anything else keeps GStreamer's words", Input::Url, stream, GST_STREAM_ERROR_FAILED,
         "queue", "streaming stopped, reason not-negotiated (-4)", 0, "GStreamer's own words"},
        {"test pattern", Input::TestPattern, GST_CORE_ERROR, GST_CORE_ERROR_FAILED, "videotestsrc",
         "", 0, "GStreamer's own words"},
    };
    for (const Case& c : cases) {
        BusError error;
        error.domain = c.domain;
        error.code = c.code;
        error.element = c.element;
        // The same message in every row: a row that expects exactly these words shows that
        // ProblemText passed them through, and the other rows show that it replaced them.
        error.message = "GStreamer's own words";
        error.debug = c.debug;
        error.status = c.status;
        // Expects rather than asserts, so that one wrong row does not hide the rows after it.
        EXPECT_EQ(ProblemText(c.input, error), c.expected) << c.what;
    }
}

// The first error a pipeline posts, read as the bus handler reads it; null-domain when none came
// within 10 s.
BusError FirstError(GstElement* pipeline) {
    BusError read;
    // The result is not looked at, since a failure is awaited as an error message on the bus.
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // Blocks this thread, so no main loop is needed. Messages of other types that come first are
    // dropped by the filter.
    GstMessage* message = gst_bus_timed_pop_filtered(bus, 10 * GST_SECOND, GST_MESSAGE_ERROR);
    if (message != nullptr) {
        read = ReadBusError(message);
        // Popping hands over the message's reference, so it is read first and released after.
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    // An element must be back in the NULL state before its last reference goes, and the caller
    // drops that one right after this returns.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    return read;
}

// An error posted by an element of `factory` as elements post theirs when they have no words of
// their own: GStreamer's default text for the code.
BusError PostedWithoutWords(const char* factory, GQuark domain, int code) {
    GstElement* pipeline = gst_pipeline_new(nullptr);
    GstElement* element = gst_element_factory_make(factory, nullptr);
    EXPECT_NE(element, nullptr) << factory;
    // The bin takes over the element's floating reference, so only the pipeline is released below.
    // Being in the pipeline is also what gives the element a bus to post to.
    gst_bin_add(GST_BIN(pipeline), element);
    gst_element_message_full(element, GST_MESSAGE_ERROR, domain, code, nullptr, nullptr, __FILE__, "test", __LINE__);
    GstBus* bus = gst_element_get_bus(pipeline);
    // Posting happens on this thread, so the message is already queued and the pop need not wait.
    // The pipeline never leaves the NULL state and needs no shutdown.
    GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
    BusError read;
    if (message != nullptr) {
        read = ReadBusError(message);
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    gst_object_unref(pipeline);
    return read;
}

// Formats that two elements cannot agree on, and settings a resource refused, come in
// GStreamer's default texts ("negotiation problem", "Could not get/set settings from/on
// resource."); the user reads them in words.
TEST(ProblemText, NegotiationAndSettingsAreSaidInWords) {
    EnsureGstInitialized();
    struct WordsCase {
        const char* what;
        BusError error;
        Input input;
        const char* expected;
    };
    // A JPEG stream whose decoder cannot give the format asked for: the flow stops not-negotiated.
    GError* parse_error = nullptr;
    // The five buffers keep the stream finite. Should the formats agree after all, no error comes
    // and FirstError gives back an empty one after its 10 s.
    GstElement* unagreed = gst_parse_launch(
        "videotestsrc num-buffers=5 ! video/x-raw,format=I420,width=320,height=240 ! jpegenc ! identity ! jpegdec ! "
        "identity ! capsfilter caps=video/x-raw,format=BGRx ! fakesink",
        &parse_error);
    ASSERT_NE(unagreed, nullptr);
    // gst_parse_launch can return a pipeline and still set an error for something it recovered
    // from, so the error is cleared even on success.
    g_clear_error(&parse_error);
    const BusError not_negotiated = FirstError(unagreed);
    gst_object_unref(unagreed);
    // Makes sure the pipeline failed for the intended reason; the rows below would otherwise test
    // some other error.
    ASSERT_EQ(not_negotiated.flow, GST_FLOW_NOT_NEGOTIATED) << not_negotiated.message;
    // The same trouble in its other form: above it shows in the flow result, here in the domain
    // and code.
    const BusError negotiation = PostedWithoutWords("v4l2src", GST_CORE_ERROR, GST_CORE_ERROR_NEGOTIATION);
    // Stops here if GStreamer's default wording is not the one these cases are about.
    ASSERT_EQ(negotiation.message, "GStreamer error: negotiation problem.");
    const BusError settings = PostedWithoutWords("rtspsrc", GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_SETTINGS);
    ASSERT_EQ(settings.message, "Could not get/set settings from/on resource.");
    // The same code as the one from rtspsrc, posted by a decoder: only the rtspsrc one is expected
    // to become kStreamNotSetUp.
    const BusError decoder_settings = PostedWithoutWords("jpegdec", GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_SETTINGS);
    // Each error is paired with the inputs it can meet. not_negotiated, for example, reads as
    // kCameraFormatRefused for a camera, kStreamUnplayable for a URL and kFileUnplayable for a
    // file.
    const WordsCase cases[] = {
        {"camera whose format the pipeline cannot take", not_negotiated, Input::Camera, kCameraFormatRefused},
        {"camera that negotiates nothing", negotiation, Input::Camera, kCameraFormatRefused},
        {"camera pipeline refusing its settings", decoder_settings, Input::Camera, kCameraUnreadable},
        {"network stream whose format the pipeline cannot take", not_negotiated, Input::Url, kStreamUnplayable},
        {"network stream that negotiates nothing", negotiation, Input::Url, kStreamUnplayable},
        {"RTSP server without a stream to set up", settings, Input::Url, kStreamNotSetUp},
        {"file whose format the pipeline cannot take", not_negotiated, Input::File, kFileUnplayable},
        {"file that negotiates nothing", negotiation, Input::File, kFileUnplayable},
        {"file pipeline refusing its settings", decoder_settings, Input::File, kFileUnplayable},
    };
    for (const WordsCase& c : cases) EXPECT_EQ(ProblemText(c.input, c.error), c.expected) << c.what;
}

TEST(ProblemText, OnlyANetworkCameraRefusesALogin) {
    EnsureGstInitialized();
    BusError error;
    error.element = "rtspsrc";
    error.domain = GST_RESOURCE_ERROR;
    error.code = GST_RESOURCE_ERROR_NOT_AUTHORIZED;
    EXPECT_TRUE(LoginRefused(Input::Url, error));
    // Only the input differs from the line above.
    EXPECT_FALSE(LoginRefused(Input::Camera, error));
    error.code = GST_RESOURCE_ERROR_OPEN_READ;
    EXPECT_FALSE(LoginRefused(Input::Url, error));
    // The code stays GST_RESOURCE_ERROR_OPEN_READ, which was no refused login a moment ago; the
    // status alone turns it into one.
    error.status = 403;
    EXPECT_TRUE(LoginRefused(Input::Url, error));
}

// An end of stream is not an error and brings no BusError, so the input kind alone picks the text.
TEST(ProblemText, EndOfStreamOfANetworkCameraIsTheServersDoing) {
    EXPECT_EQ(EndOfStreamText(Input::Url), kServerEnded);
    EXPECT_EQ(EndOfStreamText(Input::TestPattern), kEndOfStream);
    EXPECT_EQ(EndOfStreamText(Input::Camera), kEndOfStream);
}

// One error is changed step by step, and each expectation rests on all the changes before it;
// setup_sent, once set, stays true to the end. Moving a line changes what the later ones test.
TEST(ProblemText, OnlyAnRtspRefusalOfTheTransportIsOne) {
    EnsureGstInitialized();
    BusError error;
    error.element = "rtspsrc";
    error.domain = GST_STREAM_ERROR;
    error.code = GST_STREAM_ERROR_CODEC_NOT_FOUND;
    EXPECT_FALSE(RefusesTransport(error)) << "before any SETUP: a description without a stream to use";
    error.setup_sent = true;
    EXPECT_TRUE(RefusesTransport(error)) << "rtspsrc's word for 461 on every transport";
    error.element = "avdec_h264";
    EXPECT_FALSE(RefusesTransport(error)) << "a missing decoder is no refusal";
    error.element = "rtspsrc";
    error.domain = GST_RESOURCE_ERROR;
    // A settings error from rtspsrc after a SETUP is not enough by itself; the 461 set next makes
    // the difference.
    error.code = GST_RESOURCE_ERROR_SETTINGS;
    EXPECT_FALSE(RefusesTransport(error));
    error.status = 461;
    EXPECT_TRUE(RefusesTransport(error));
    EXPECT_EQ(ProblemText(Input::Url, error), kTransportRefused);
    // The status is still 461, but it counts only when it comes from rtspsrc.
    error.element = "souphttpsrc";
    EXPECT_FALSE(RefusesTransport(error));
}

// What the bus handler reads from a message as rtspsrc posts it.
TEST(ProblemText, ReadsTheErrorItsOriginAndTheServersStatus) {
    EnsureGstInitialized();
    GstElement* origin = gst_element_factory_make("fakesrc", nullptr);
    ASSERT_NE(origin, nullptr);
    // This element goes into no bin, so the test takes over its floating reference and releases it
    // at the end.
    gst_object_ref_sink(origin);
    GError* error = g_error_new_literal(GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_NOT_AUTHORIZED,
                                        "Unauthorized");
    // The field name and its unsigned type must match what ReadBusError looks up for the status.
    // The value goes through variable arguments, hence 401U for G_TYPE_UINT.
    GstStructure* details = gst_structure_new("details", "rtsp-status-code", G_TYPE_UINT, 401U,
                                              nullptr);
    // The message takes ownership of details but copies error, which is why only error is freed
    // below.
    GstMessage* message = gst_message_new_error_with_details(GST_OBJECT(origin), error,
                                                             "Unauthorized (401)", details);
    const BusError read = ReadBusError(message);
    EXPECT_EQ(read.domain, GST_RESOURCE_ERROR);
    EXPECT_EQ(read.code, GST_RESOURCE_ERROR_NOT_AUTHORIZED);
    // The factory's name, not the object's own, which GStreamer would number, as in "fakesrc0".
    EXPECT_EQ(read.element, "fakesrc");
    EXPECT_EQ(read.message, "Unauthorized");
    EXPECT_EQ(read.debug, "Unauthorized (401)");
    EXPECT_EQ(read.status, 401U);
    gst_message_unref(message);
    g_error_free(error);
    gst_object_unref(origin);
}

// A refusal of the program's own reaches the panel in its own words, whatever the element that
// posted it and whatever else the message would suggest.
TEST(ProblemText, ARefusalIsShownInItsOwnWords) {
    EnsureGstInitialized();
    GstElement* pipeline = gst_pipeline_new(nullptr);
    // A plain identity plays the decoder's part, as it only has to be the element that posts.
    GstElement* decoder = gst_element_factory_make("identity", nullptr);
    ASSERT_NE(decoder, nullptr);
    gst_bin_add(GST_BIN(pipeline), decoder);
    GstBus* bus = gst_element_get_bus(pipeline);
    // A detail follows the fixed words, so the comparisons below show that the whole text comes
    // through and not just its known beginning.
    const std::string text = std::string(kPictureTooLarge) + ": 7680 x 4320 pixels";
    PostRefusal(decoder, text);
    // Popped without waiting: the refusal has to be on the bus by the time PostRefusal returns.
    GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
    ASSERT_NE(message, nullptr);
    BusError read = ReadBusError(message);
    gst_message_unref(message);
    EXPECT_EQ(read.element, "identity");
    for (const Input input : {Input::Camera, Input::Url, Input::File, Input::TestPattern}) {
        EXPECT_EQ(ProblemText(input, read), text);
    }
    // Now made to look like a wrong path on an RTSP server. A 404 from rtspsrc gives
    // kNoStreamThere in the table of the first test, yet the refusal's own text must still win.
    read.element = "rtspsrc";
    read.status = 404;
    EXPECT_EQ(ProblemText(Input::Url, read), text);
    gst_object_unref(bus);
    gst_object_unref(pipeline);
}

}  // namespace
}  // namespace platform
