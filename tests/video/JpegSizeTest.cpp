// A JPEG picture's size, read from its frame header before anything decodes it: hand-made
// headers for the odd cases, and a picture that GStreamer's own encoder wrote.
#include <gtest/gtest.h>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/video/GstInit.h"
#include "platform/video/JpegSize.h"
#include "platform/video/PictureLimit.h"

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Joins the parts in the order given. Taking byte lists lets a case mix whole segments with loose
// bytes such as padding or a bare marker.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A marker segment: FF, the marker, a length that counts itself, the body.
Bytes Segment(std::uint8_t marker, const Bytes& body) {
    // The two length bytes count themselves but not the marker, and the high byte goes first. The
    // 14-byte body of kApp0 gives 16, written 00 10.
    const std::size_t length = body.size() + 2;
    Bytes segment = {0xFF, marker, static_cast<std::uint8_t>(length >> 8),
                     static_cast<std::uint8_t>(length & 0xFF)};
    segment.insert(segment.end(), body.begin(), body.end());
    return segment;
}

// A frame header of one component: precision 8, lines, samples per line.
Bytes Frame(std::uint8_t marker, int width, int height) {
    // Height comes before width, each with its high byte first: 640 x 480 is written 01 E0 02 80.
    // A reader that mixed up the two would report 480 x 640.
    return Segment(marker, {8, static_cast<std::uint8_t>(height >> 8),
                            static_cast<std::uint8_t>(height & 0xFF),
                            static_cast<std::uint8_t>(width >> 8),
                            static_cast<std::uint8_t>(width & 0xFF), 1, 1, 0x11, 0});
}

const Bytes kStart = {0xFF, 0xD8};
const Bytes kApp0 = Segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
// A table whose bytes look like a frame header claiming 65535 x 65535.
const Bytes kDecoy = Segment(0xC4, {0xFF, 0xC0, 0x00, 0x11, 8, 0xFF, 0xFF, 0xFF, 0xFF, 1});
// A scan header with no picture data behind it, enough to mark where the search for a size has to
// stop.
const Bytes kScan = Segment(0xDA, {1, 1, 0, 0, 63, 0});

struct Case {
    const char* what;
    Bytes data;
    // Empty when no size can be told from the data.
    std::optional<PictureSize> expected;
};

TEST(JpegSize, ReadsTheFrameHeaderAndNothingElse) {
    const PictureSize vga{640, 480};
    const Bytes sof0 = Frame(0xC0, 640, 480);
    Bytes truncated = Cat({kStart, kApp0, sof0});
    // The frame header takes 13 bytes with its marker, and dropping the last five cuts it between
    // the two bytes of the width. The height is still complete, but half a size must not be
    // reported.
    truncated.resize(truncated.size() - 5);
    // The odd cases turn on how a segment is stepped over. FF D3 has no length: a reader that took
    // the next two bytes, FF C0, for one would skip 65,472 bytes and miss the header. The overlong
    // segment claims FF F0, or 65,520 bytes, with two behind it. A length of 1 cannot even cover
    // its own two bytes, so there is no telling where the next segment starts.
    const Case cases[] = {
        {"baseline", Cat({kStart, kApp0, sof0, kScan}), vga},
        {"progressive, at the largest size a header can say", Cat({kStart, Frame(0xC2, 65535, 65535)}),
         PictureSize{65535, 65535}},
        {"arithmetic coding", Cat({kStart, Frame(0xC9, 16384, 16384)}), PictureSize{16384, 16384}},
        {"a table that looks like a frame header is skipped whole", Cat({kStart, kDecoy, sof0}), vga},
        {"fill bytes before a marker", Cat({kStart, {0xFF, 0xFF, 0xFF}, sof0}), vga},
        {"stray bytes between segments, skipped as decoders do", Cat({kStart, kApp0, {1, 2, 3}, sof0}), vga},
        {"restart marker without a length", Cat({kStart, {0xFF, 0xD3}, sof0}), vga},
        {"no start of image", Cat({kApp0, sof0}), std::nullopt},
        {"empty", {}, std::nullopt},
        {"start of image only", kStart, std::nullopt},
        {"scan before any frame header", Cat({kStart, kScan, sof0}), std::nullopt},
        {"end of image before any frame header", Cat({kStart, {0xFF, 0xD9}, sof0}), std::nullopt},
        {"frame header cut short", truncated, std::nullopt},
        {"segment longer than the data", Cat({kStart, {0xFF, 0xE0, 0xFF, 0xF0, 0, 0}}), std::nullopt},
        {"segment length below its own two bytes", Cat({kStart, {0xFF, 0xE0, 0x00, 0x01}, sof0}), std::nullopt},
        {"frame header too short for a size", Cat({kStart, Segment(0xC0, {8, 1, 0})}), std::nullopt},
        {"height left to a later DNL marker", Cat({kStart, Frame(0xC0, 640, 0)}), std::nullopt},
        {"length bytes missing at the end", Cat({kStart, {0xFF, 0xE0, 0x00}}), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadJpegSize(c.data.data(), c.data.size()), c.expected);
    }
    // A null pointer gives no size, even when the length claims there is data.
    EXPECT_EQ(ReadJpegSize(nullptr, 10), std::nullopt);
}

// Every prefix of a real picture either says its true size or nothing, and never reads past
// the end (the sanitizer build would see that).
TEST(JpegSize, ReadsWhatAnEncoderWrote) {
    EnsureGstInitialized();
    if (gst_element_factory_find("jpegenc") == nullptr) GTEST_SKIP() << "jpegenc missing";
    GstElement* pipeline = gst_parse_launch(
        "videotestsrc num-buffers=1 ! video/x-raw,width=200,height=88 ! jpegenc ! appsink name=out",
        nullptr);
    ASSERT_NE(pipeline, nullptr);
    // Returns a reference of its own, which has to be released apart from the pipeline's.
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 10 * GST_SECOND);
    Bytes jpeg;
    if (sample != nullptr) {
        GstMapInfo map;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        // The mapped bytes may be used only until the unmap, so they are copied into jpeg first.
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            jpeg.assign(map.data, map.data + map.size);
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    // Checked after the cleanup, so a missing sample fails the test without leaving a running
    // pipeline behind.
    ASSERT_FALSE(jpeg.empty());
    EXPECT_EQ(ReadJpegSize(jpeg.data(), jpeg.size()), (PictureSize{200, 88}));
    for (std::size_t length = 0; length < jpeg.size(); ++length) {
        // Each prefix gets its own allocation that ends where the prefix ends, so a read beyond it
        // leaves the block and the sanitizer notices. A shorter length passed with the full buffer
        // would hide such a read.
        const Bytes prefix(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(length));
        const auto size = ReadJpegSize(prefix.data(), prefix.size());
        if (size) {
            EXPECT_EQ(*size, (PictureSize{200, 88})) << length;
        }
    }
}

TEST(PictureLimit, ShowsUpTo4KAndSaysWhyNotBeyond) {
    struct Size {
        int width;
        int height;
        bool fits;
    };
    // Both the longer and the shorter side count, whichever way the picture is turned: 2160 x 4096
    // fits as 4096 x 2160 does. 4097 x 100 has few pixels but one side too long. 3000 x 3000 keeps
    // both sides under 4096 and still fails, with a shorter side over 2160 and 9,000,000 pixels
    // against 8,847,360. A side of zero or less does not fit either.
    const Size sizes[] = {
        {320, 240, true},    {3840, 2160, true},  {4096, 2160, true},  {2160, 4096, true},
        {4096, 2161, false}, {4097, 100, false},  {100, 4097, false},  {3000, 3000, false},
        {7680, 4320, false}, {16384, 16384, false}, {65535, 65535, false}, {0, 240, false},
        {320, -1, false},
    };
    for (const Size& s : sizes) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        EXPECT_EQ(FitsToShow(s.width, s.height), s.fits);
    }
    EXPECT_EQ(TooLargeText(7680, 4320),
              "The picture is too large to show: 7680 x 4320 pixels, more than 4096 x 2160");
}

}  // namespace
}  // namespace platform
