#pragma once
// Camera URLs may carry a user name and password. Every text a source shows (descriptions,
// problem texts) passes through these so the password never appears in clear.

#include <string>
#include <vector>

namespace platform {

// Masks the password of every URL in text: rtsp://user:pass@host/ -> rtsp://user:***@host/.
// Texts without credentials come back unchanged.
std::string RedactUrl(const std::string& text);

// The passwords of the URLs in text, as written there.
std::vector<std::string> UrlPasswords(const std::string& text);

// RedactUrl, and also masks any further occurrence of a password taken from location, as
// written or percent-decoded, such as one an error message quotes without its URL.
std::string RedactText(const std::string& text, const std::string& location);

// A URL taken apart so that its credentials can go to a source as properties instead of
// riding along in the address.
struct UrlCredentials {
    std::string url;       // the URL without "user:password@"
    std::string user;      // percent-decoded
    std::string password;  // percent-decoded
    bool present = false;  // the URL carried user information
};
UrlCredentials SplitUrlCredentials(const std::string& url);

// Decodes %XX escapes; a malformed escape stays as it is.
std::string PercentDecode(const std::string& text);

}  // namespace platform
