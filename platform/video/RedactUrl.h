#pragma once
// Camera URLs may carry a user name and password. Every text a source shows (descriptions,
// problem texts) passes through these so the password never appears in clear.
//
// User information is read as RFC 3986 has it: after "scheme://" the authority ends at the
// first "/", "?" or "#", and the user information is what comes before its last "@". A "/",
// "?" or "#" inside a password must therefore be percent-encoded; ComposeUrl does that.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What a password is replaced with in every text shown.
inline constexpr std::string_view kPasswordMask = "***";

// Masks the password of every URL in text: rtsp://user:pass@host/ -> rtsp://user:***@host/.
// Texts without credentials come back unchanged.
std::string RedactUrl(const std::string& text);

// A single URL as it may be shown: its password masked, even one holding what would end a URL
// in free text (a space, a quote).
std::string RedactLocation(const std::string& location);

// The passwords of the URLs in text, as written there.
std::vector<std::string> UrlPasswords(const std::string& text);

// The bidirectional formatting characters of text written as "<U+202E>".
std::string EscapeBidiControls(const std::string& text);

// A password quoted outside a URL is masked only when it is at least this long.
inline constexpr std::size_t kShortestMaskedAlone = 4;

// RedactUrl, and also masks a password taken from location where a text quotes it without its
// URL (as written or percent-decoded): only where it stands as a whole, not inside a longer
// word or number, and only when it is at least kShortestMaskedAlone long. Bidirectional
// formatting characters come out escaped ("<U+202E>"), so that none reorders the line shown.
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

// The inverse of SplitUrlCredentials: url (any credentials in it are dropped) with user and
// password put in as its user information, percent-encoded so that any text survives the way
// back. With neither a user nor a password, or without a "scheme://" to put them after, the
// URL comes back without credentials.
std::string ComposeUrl(const std::string& url, const std::string& user, const std::string& password);

// Where a URL leads, as a password is bound to it: the scheme, host and port, lower case, with
// the scheme's usual port filled in (rtsp 554, rtsps 322, http 80, https 443). Empty for a
// text without "scheme://".
std::string UrlOrigin(const std::string& url);

// Decodes %XX escapes; a malformed escape stays as it is.
std::string PercentDecode(const std::string& text);

}  // namespace platform
