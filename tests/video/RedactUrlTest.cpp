#include <gtest/gtest.h>

#include <string>

#include "platform/video/RedactUrl.h"

namespace platform {
namespace {

struct RedactRow {
    int line;
    std::string in;
    std::string out;
};

TEST(RedactUrl, MasksPasswordsOnly) {
    const RedactRow rows[] = {
        {__LINE__, "rtsp://user:pass@host/", "rtsp://user:***@host/"},
        {__LINE__, "rtsp://host:554/stream", "rtsp://host:554/stream"},
        {__LINE__, "http://cam.local/video.mjpg", "http://cam.local/video.mjpg"},
        {__LINE__, "rtsp://user@host/", "rtsp://user@host/"},
        {__LINE__, "rtsp://admin:p@ss@10.0.0.2:554/live", "rtsp://admin:***@10.0.0.2:554/live"},
        {__LINE__, "rtsp://admin:a:b:c@host", "rtsp://admin:***@host"},
        {__LINE__, "http://u:pa/ss@host/x", "http://u:***@host/x"},
        {__LINE__, "http://host:8080/x?to=a@b", "http://host:8080/x?to=a@b"},
        {__LINE__, "rtsp://:secret@host/", "rtsp://:***@host/"},
        {__LINE__, "rtsp://u:p%40ss@host/", "rtsp://u:***@host/"},
        {__LINE__, "Could not open rtsp://a:b@h/1 or http://c:d@i/2.", "Could not open rtsp://a:***@h/1 or http://c:***@i/2."},
        {__LINE__, "/dev/video0", "/dev/video0"},
        {__LINE__, "", ""},
    };
    for (const RedactRow& row : rows) {
        EXPECT_EQ(RedactUrl(row.in), row.out) << "row at line " << row.line;
    }
}

TEST(RedactUrl, TextsLoseEveryFormOfTheLocationsPassword) {
    const std::string location = "rtsp://admin:s%3Acret@cam/";
    EXPECT_EQ(RedactText("auth failed for s%3Acret and s:cret", location),
              "auth failed for *** and ***");
    EXPECT_EQ(RedactText("plain text", "file.avi"), "plain text");
}

TEST(RedactUrl, SplitsCredentialsOffTheAddress) {
    const UrlCredentials parts = SplitUrlCredentials("rtsp://ad%20min:p@ss:w@host:554/s?x=1");
    EXPECT_TRUE(parts.present);
    EXPECT_EQ(parts.url, "rtsp://host:554/s?x=1");
    EXPECT_EQ(parts.user, "ad min");
    EXPECT_EQ(parts.password, "p@ss:w");
    const UrlCredentials none = SplitUrlCredentials("http://host/a@b");
    EXPECT_FALSE(none.present);
    EXPECT_EQ(none.url, "http://host/a@b");
}

TEST(RedactUrl, PercentDecodeLeavesBrokenEscapes) {
    EXPECT_EQ(PercentDecode("a%41%zz%4"), "aA%zz%4");
}

}  // namespace
}  // namespace platform
