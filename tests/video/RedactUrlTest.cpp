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
        {__LINE__, "rtsp://:secret@host/", "rtsp://:***@host/"},
        {__LINE__, "rtsp://u:p%40ss@host/", "rtsp://u:***@host/"},
        {__LINE__, "rtsp://admin:1234%2F5@127.0.0.1/", "rtsp://admin:***@127.0.0.1/"},
        {__LINE__, "rtsp://u:p@127.0.0.1/live?to=a@b", "rtsp://u:***@127.0.0.1/live?to=a@b"},
        {__LINE__, "rtsp://u:p@127.0.0.1#at@x", "rtsp://u:***@127.0.0.1#at@x"},
        // The authority ends at the first "/", "?" or "#": what follows is no password.
        {__LINE__, "http://host:8080/x?to=a@b", "http://host:8080/x?to=a@b"},
        {__LINE__, "http://u:pa/ss@host/x", "http://u:pa/ss@host/x"},
        {__LINE__, "http://cam:x/live?to=a@b", "http://cam:x/live?to=a@b"},
        {__LINE__, "rtsp://127.0.0.1?a:b@c", "rtsp://127.0.0.1?a:b@c"},
        {__LINE__, "Could not open rtsp://a:b@h/1 or http://c:d@i/2.", "Could not open rtsp://a:***@h/1 or http://c:***@i/2."},
        {__LINE__, "http://127.0.0.1/?next=rtsp://u:p@127.0.0.1/", "http://127.0.0.1/?next=rtsp://u:***@127.0.0.1/"},
        {__LINE__, "/dev/video0", "/dev/video0"},
        {__LINE__, "", ""},
    };
    for (const RedactRow& row : rows) {
        EXPECT_EQ(RedactUrl(row.in), row.out) << "row at line " << row.line;
    }
}

TEST(RedactUrl, TextsLoseEveryFormOfTheLocationsPassword) {
    EXPECT_EQ(RedactText("auth failed for s%3Acret and s:cret", "rtsp://admin:s%3Acret@cam/"),
              "auth failed for *** and ***");
    EXPECT_EQ(RedactText("bad login 1234/5 at 127.0.0.1", "rtsp://admin:1234%2F5@127.0.0.1/"),
              "bad login *** at 127.0.0.1");
    // A space in a stored password ends no token of the location.
    EXPECT_EQ(RedactText("bad login two words", "rtsp://admin:two words@127.0.0.1/"), "bad login ***");
    EXPECT_EQ(RedactText("plain text", "file.avi"), "plain text");
}

// A short password, or one that is part of a longer word or number, would garble the text it
// was masked in ("127.0.0.1" with a password "1"); inside a URL it is always masked.
TEST(RedactUrl, APasswordOutsideAUrlIsMaskedOnlyWhereItStandsWhole) {
    const struct {
        int line;
        const char* text;
        const char* location;
        const char* out;
    } rows[] = {
        {__LINE__, "no answer from 127.0.0.1 (rtsp://admin:1@127.0.0.1/)", "rtsp://admin:1@127.0.0.1/",
         "no answer from 127.0.0.1 (rtsp://admin:***@127.0.0.1/)"},
        {__LINE__, "login 127 refused", "rtsp://admin:127@cam/", "login 127 refused"},
        {__LINE__, "login Gate7 refused, Gate77 too", "rtsp://admin:Gate7@cam/", "login *** refused, Gate77 too"},
        {__LINE__, "Gate7", "rtsp://admin:Gate7@cam/", "***"},
        {__LINE__, "xGate7 and Gate7x and 1Gate7", "rtsp://admin:Gate7@cam/", "xGate7 and Gate7x and 1Gate7"},
        {__LINE__, "'Gate7'/Gate7.", "rtsp://admin:Gate7@cam/", "'***'/***."},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(RedactText(row.text, row.location), row.out) << "row at line " << row.line;
    }
}

TEST(RedactUrl, ALocationIsMaskedAsOneUrl) {
    const RedactRow rows[] = {
        {__LINE__, "http://admin:66 77 88@127.0.0.1/snap.jpg", "http://admin:***@127.0.0.1/snap.jpg"},
        {__LINE__, "rtsp://admin:1234%2F5@127.0.0.1/?to=a@b", "rtsp://admin:***@127.0.0.1/?to=a@b"},
        {__LINE__, "rtsp://admin@127.0.0.1/", "rtsp://admin@127.0.0.1/"},
        {__LINE__, "rtsp://127.0.0.1/?to=a:b@c", "rtsp://127.0.0.1/?to=a:b@c"},
        {__LINE__, "/home/u/a:b@c.avi", "/home/u/a:b@c.avi"},
    };
    for (const RedactRow& row : rows) {
        EXPECT_EQ(RedactLocation(row.in), row.out) << "row at line " << row.line;
    }
}

struct SplitRow {
    int line;
    std::string in;
    bool present;
    std::string user;
    std::string password;
    std::string url;
};

TEST(RedactUrl, SplitsCredentialsOffTheAddress) {
    const SplitRow rows[] = {
        {__LINE__, "rtsp://ad%20min:p@ss:w@127.0.0.1:554/s?x=1", true, "ad min", "p@ss:w", "rtsp://127.0.0.1:554/s?x=1"},
        {__LINE__, "rtsp://admin:1234%2F5@127.0.0.1/", true, "admin", "1234/5", "rtsp://127.0.0.1/"},
        {__LINE__, "rtsp://admin:pw@127.0.0.1/live?to=a@b", true, "admin", "pw", "rtsp://127.0.0.1/live?to=a@b"},
        {__LINE__, "rtsp://u:p@127.0.0.1#at@x", true, "u", "p", "rtsp://127.0.0.1#at@x"},
        {__LINE__, "rtsp://u:p@127.0.0.1", true, "u", "p", "rtsp://127.0.0.1"},
        {__LINE__, "rtsp://user@127.0.0.1/", true, "user", "", "rtsp://127.0.0.1/"},
        {__LINE__, "rtsp://:secret@127.0.0.1/", true, "", "secret", "rtsp://127.0.0.1/"},
        {__LINE__, "rtsp://u:two words@127.0.0.1/", true, "u", "two words", "rtsp://127.0.0.1/"},
        // Host "admin", port "1234": a "/" in a password has to be written %2F.
        {__LINE__, "rtsp://admin:1234/5@127.0.0.1/", false, "", "", "rtsp://admin:1234/5@127.0.0.1/"},
        {__LINE__, "rtsp://127.0.0.1:8554/live?to=a@b", false, "", "", "rtsp://127.0.0.1:8554/live?to=a@b"},
        {__LINE__, "http://cam:x/live?to=a@b", false, "", "", "http://cam:x/live?to=a@b"},
        {__LINE__, "http://127.0.0.1/a@b", false, "", "", "http://127.0.0.1/a@b"},
        {__LINE__, "127.0.0.1/x?u=http://a:b@c", false, "", "", "127.0.0.1/x?u=http://a:b@c"},
        {__LINE__, "", false, "", "", ""},
    };
    for (const SplitRow& row : rows) {
        const UrlCredentials parts = SplitUrlCredentials(row.in);
        EXPECT_EQ(parts.present, row.present) << "row at line " << row.line;
        EXPECT_EQ(parts.user, row.user) << "row at line " << row.line;
        EXPECT_EQ(parts.password, row.password) << "row at line " << row.line;
        EXPECT_EQ(parts.url, row.url) << "row at line " << row.line;
    }
}

TEST(RedactUrl, ComposedCredentialsComeBackAsTheyWere) {
    const std::string urls[] = {"rtsp://127.0.0.1:8554/live?to=a@b", "http://127.0.0.1/snap#x@y", "rtsp://127.0.0.1"};
    const std::string users[] = {"", "admin", "ad:min", "a@b/c", "Jürgen Ölz", "%41"};
    const std::string passwords[] = {"", "1234/", "1234/5", "p@ss:w#rd?", "50%41 off", "%", "Grüße ✓", ":", "@", "***"};
    for (const std::string& url : urls) {
        for (const std::string& user : users) {
            for (const std::string& password : passwords) {
                const std::string composed = ComposeUrl(url, user, password);
                const std::string where = composed + " from user '" + user + "' password '" + password + "'";
                const UrlCredentials parts = SplitUrlCredentials(composed);
                EXPECT_EQ(parts.url, url) << where;
                EXPECT_EQ(parts.user, user) << where;
                EXPECT_EQ(parts.password, password) << where;
                EXPECT_EQ(parts.present, !user.empty() || !password.empty()) << where;
                if (!password.empty()) {
                    EXPECT_EQ(SplitUrlCredentials(RedactUrl(composed)).password, kPasswordMask) << where;
                }
            }
        }
    }
}

TEST(RedactUrl, EveryByteSurvivesTheWayThroughAUrl) {
    for (int value = 0; value < 256; ++value) {
        const char c = static_cast<char>(value);
        const std::string user = std::string(1, c) + "u" + c;
        const std::string password = std::string(1, c) + "p" + c;
        const UrlCredentials parts = SplitUrlCredentials(ComposeUrl("rtsp://127.0.0.1/s?a=b@c", user, password));
        EXPECT_EQ(parts.user, user) << "byte " << value;
        EXPECT_EQ(parts.password, password) << "byte " << value;
        EXPECT_EQ(parts.url, "rtsp://127.0.0.1/s?a=b@c") << "byte " << value;
    }
}

TEST(RedactUrl, ComposeEscapesWhatWouldEndTheUserInformation) {
    EXPECT_EQ(ComposeUrl("rtsp://127.0.0.1/", "a b", "p@ss/1:2?#%"),
              "rtsp://a%20b:p%40ss%2F1%3A2%3F%23%25@127.0.0.1/");
    EXPECT_EQ(ComposeUrl("rtsp://127.0.0.1/", "Ü", ""), "rtsp://%C3%9C@127.0.0.1/");
    // Credentials already in the URL are replaced, not stacked.
    EXPECT_EQ(ComposeUrl("rtsp://old:pw@127.0.0.1/", "new", "x"), "rtsp://new:x@127.0.0.1/");
    EXPECT_EQ(ComposeUrl("rtsp://old:pw@127.0.0.1/", "", ""), "rtsp://127.0.0.1/");
    // Without a scheme there is no place for them.
    EXPECT_EQ(ComposeUrl("127.0.0.1/live", "u", "p"), "127.0.0.1/live");
}

TEST(RedactUrl, PercentDecodeLeavesBrokenEscapes) {
    EXPECT_EQ(PercentDecode("a%41%zz%4"), "aA%zz%4");
}

// A right-to-left override in a URL would show the rest of the panel's line reversed.
TEST(RedactUrl, BidirectionalControlsAreShownEscaped) {
    const RedactRow rows[] = {
        {__LINE__, "rtsp://cam/\u202Egpj.exe", "rtsp://cam/<U+202E>gpj.exe"},
        {__LINE__, "a\u200Eb\u200Fc\u202Ad\u2066e\u2069f\u061Cg", "a<U+200E>b<U+200F>c<U+202A>d<U+2066>e<U+2069>f<U+061C>g"},
        {__LINE__, "caf\u00E9 \u2014 \u201Cok\u201D \u6444\u5F71\u6A5F", "caf\u00E9 \u2014 \u201Cok\u201D \u6444\u5F71\u6A5F"},
    };
    for (const RedactRow& row : rows) {
        EXPECT_EQ(EscapeBidiControls(row.in), row.out) << "row at line " << row.line;
    }
    EXPECT_EQ(RedactText("lost rtsp://admin:Gate7@cam/\u202Eabc", "rtsp://admin:Gate7@cam/"),
              "lost rtsp://admin:***@cam/<U+202E>abc");
}

TEST(RedactUrl, AnOriginIsTheSchemeHostAndPort) {
    const RedactRow rows[] = {
        {__LINE__, "rtsp://u:p@Cam.Local/stream1", "rtsp://cam.local:554"},
        {__LINE__, "RTSP://cam.local:554/other?x=1", "rtsp://cam.local:554"},
        {__LINE__, "rtsps://cam.local/a", "rtsps://cam.local:322"},
        {__LINE__, "http://127.0.0.1:8080/video.mjpg", "http://127.0.0.1:8080"},
        {__LINE__, "https://127.0.0.1/", "https://127.0.0.1:443"},
        {__LINE__, "http://[::1]/x", "http://[::1]:80"},
        {__LINE__, "http://[::1]:81#y", "http://[::1]:81"},
        {__LINE__, "rtsp://host:/x", "rtsp://host:554"},
        {__LINE__, "/home/u/video.avi", ""},
    };
    for (const RedactRow& row : rows) {
        EXPECT_EQ(UrlOrigin(row.in), row.out) << "row at line " << row.line;
    }
}

}  // namespace
}  // namespace platform
