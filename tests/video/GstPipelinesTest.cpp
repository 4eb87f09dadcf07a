// The pipelines' tails, on a real large clip: the picture is shrunk to the window's size in the
// decoder's own format before any colour conversion, and arrives in the layout the screen takes.
#include <gtest/gtest.h>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <filesystem>
#include <string>

#include "platform/video/GstInit.h"
#include "platform/video/GstPipelines.h"

namespace platform {
namespace {

// Runs a gst-launch style description to its end; false when it failed.
bool RunToEnd(const std::string& description) {
    // gst_parse_launch can report an error and still return a partly built pipeline, so both have
    // to be released on failure.
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
    if (error != nullptr) {
        g_error_free(error);
        if (pipeline != nullptr) gst_object_unref(pipeline);
        return false;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // Blocks for up to 20 s and drops other messages on the way. A null result means the time ran
    // out, which counts as a failure just like an error message.
    GstMessage* end = gst_bus_timed_pop_filtered(bus, 20 * GST_SECOND,
                                                 static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = end != nullptr && GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS;
    if (end != nullptr) gst_message_unref(end);
    gst_object_unref(bus);
    // GStreamer requires an element to be back in the NULL state before its last reference goes.
    // This also makes filesink close its file.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok;
}

// The size on the sink pad of the pipeline's (first) element made by factory.
std::pair<int, int> InputSizeOf(GstElement* pipeline, const char* factory) {
    // Stays 0 x 0 when no element matches or its pad has no caps yet, so a comparison with a real
    // size fails instead of passing by accident.
    std::pair<int, int> size{0, 0};
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(pipeline));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        GstElementFactory* made_by = gst_element_get_factory(element);
        // Once a width has been read, size.first is no longer 0 and later elements of the same
        // kind are passed over.
        if (made_by != nullptr && std::string(GST_OBJECT_NAME(made_by)) == factory && size.first == 0) {
            GstPad* pad = gst_element_get_static_pad(element, "sink");
            // Current caps are the ones actually negotiated, not the ones the pad could accept.
            // They are null until the stream has been set up, so the pipeline must have run first.
            GstCaps* caps = pad != nullptr ? gst_pad_get_current_caps(pad) : nullptr;
            if (caps != nullptr) {
                const GstStructure* s = gst_caps_get_structure(caps, 0);
                gst_structure_get_int(s, "width", &size.first);
                gst_structure_get_int(s, "height", &size.second);
                gst_caps_unref(caps);
            }
            if (pad != nullptr) gst_object_unref(pad);
        }
        // Drops the reference to this element that the iterator put into the value, and leaves the
        // value ready for the next one.
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return size;
}

TEST(GstPipelines, ALargeFileIsScaledBeforeItIsConverted) {
    EnsureGstInitialized();
    // Both elements come from optional plugins, so a machine without them skips the test instead
    // of failing it.
    if (gst_element_factory_find("jpegenc") == nullptr || gst_element_factory_find("avimux") == nullptr) {
        GTEST_SKIP() << "jpegenc or avimux missing: cannot make a test clip";
    }
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "changecam-pipelines";
    std::filesystem::create_directories(dir);
    const std::string clip = (dir / "hd.avi").string();
    // avimux completes the file at end of stream, so the clip may be opened only after RunToEnd
    // has seen that message.
    ASSERT_TRUE(RunToEnd("videotestsrc num-buffers=5 ! video/x-raw,width=1280,height=720,framerate=30/1 ! "
                         "jpegenc ! avimux ! filesink location=" + clip));

    PipelineSpec order;
    order.input = PipelineSpec::Input::File;
    order.location = clip;
    BuiltPipeline built = BuildPipeline(order);
    ASSERT_TRUE(built.pipeline) << built.error;
    gst_element_set_state(built.pipeline.get(), GST_STATE_PLAYING);
    // Waiting for a frame does more than fetch the picture: once one has reached the sink, the
    // caps are settled all along the chain, which InputSizeOf relies on below.
    GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(built.sink), 10 * GST_SECOND);
    ASSERT_NE(sample, nullptr) << "no frame from the clip within 10 s";
    GstVideoInfo info;
    ASSERT_TRUE(gst_video_info_from_caps(&info, gst_sample_get_caps(sample)));
    // The video info was filled in from the caps and does not need the sample any more.
    gst_sample_unref(sample);
    EXPECT_EQ(GST_VIDEO_INFO_FORMAT(&info), GST_VIDEO_FORMAT_BGRx);
    EXPECT_EQ(GST_VIDEO_INFO_WIDTH(&info), 320);
    EXPECT_EQ(GST_VIDEO_INFO_HEIGHT(&info), 240);

    // The scaler takes in the full 1280 x 720 and the converter sees 320 x 240. That is 76,800
    // pixels to convert per frame instead of 921,600, a twelfth of the work. Swapping the two
    // elements would still give the right output, so the sizes on their inputs are what shows the
    // order.
    EXPECT_EQ(InputSizeOf(built.pipeline.get(), "videoscale"), (std::pair{1280, 720}));
    EXPECT_EQ(InputSizeOf(built.pipeline.get(), "videoconvert"), (std::pair{320, 240}))
        << "the colour conversion works on the full-size picture";
    // The pipeline reads the clip, so it is let go before the clip's directory is removed.
    built.pipeline.reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace platform
