#include "platform/video/RedactUrl.h"

#include <cctype>
#include <cstdio>
#include <cstddef>
#include <optional>
#include <utility>

namespace platform {
namespace {

using Span = std::pair<std::size_t, std::size_t>;  // [first, last)

constexpr std::string_view kSchemeEnd = "://";

bool EndsToken(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0 || c == '"' || c == '\'' ||
           c == '<' || c == '>';
}

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The user information of the URL whose authority starts at `start` (just past "://") and
// which cannot reach past `limit`: [start, the last "@" of the authority), or nothing.
std::optional<Span> UserInfo(std::string_view text, std::size_t start, std::size_t limit) {
    const std::string_view rest = text.substr(start, limit - start);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    const std::size_t at = authority.rfind('@');
    if (at == std::string_view::npos) return std::nullopt;
    return Span{start, start + at};
}

// The password inside user information [first, last), or nothing when there is no ":" or
// nothing after it.
std::optional<Span> PasswordIn(std::string_view text, Span info) {
    const std::size_t colon = text.substr(info.first, info.second - info.first).find(':');
    if (colon == std::string_view::npos || info.first + colon + 1 == info.second) return std::nullopt;
    return Span{info.first + colon + 1, info.second};
}

// Every URL in free text ends where its token ends; a URL quoted inside another one's path or
// query is looked at as well.
std::vector<Span> PasswordSpans(std::string_view text) {
    std::vector<Span> spans;
    std::size_t pos = 0;
    while (true) {
        const std::size_t scheme_end = text.find(kSchemeEnd, pos);
        if (scheme_end == std::string_view::npos) break;
        const std::size_t start = scheme_end + kSchemeEnd.size();
        std::size_t token_end = start;
        while (token_end < text.size() && !EndsToken(text[token_end])) ++token_end;
        if (const auto info = UserInfo(text, start, token_end)) {
            if (const auto password = PasswordIn(text, *info)) spans.push_back(*password);
        }
        pos = start;
    }
    return spans;
}

// Where the authority of a single URL starts: just past "scheme://", with a scheme as RFC 3986
// spells it, or nothing.
std::optional<std::size_t> AuthorityStart(std::string_view url) {
    const std::size_t scheme_end = url.find(kSchemeEnd);
    if (scheme_end == std::string_view::npos || scheme_end == 0 || !IsAlpha(url[0])) return std::nullopt;
    for (std::size_t i = 1; i < scheme_end; ++i) {
        const char c = url[i];
        if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
    }
    return scheme_end + kSchemeEnd.size();
}

// The password of a single URL, as written there.
std::optional<Span> LocationPassword(std::string_view location) {
    const auto start = AuthorityStart(location);
    if (!start) return std::nullopt;
    const auto info = UserInfo(location, *start, location.size());
    if (!info) return std::nullopt;
    return PasswordIn(location, *info);
}

bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Masks secret where it stands as a whole: no letter or digit right before or after it. A short
// one is left alone: a password "1" would otherwise garble "127.0.0.1", and a text quoting a
// password that short shows little of it.
std::string ReplaceWhole(const std::string& text, const std::string& secret) {
    if (secret.size() < kShortestMaskedAlone) return text;
    std::string out;
    std::size_t pos = 0;
    std::size_t from = 0;
    while (true) {
        const std::size_t hit = text.find(secret, from);
        if (hit == std::string::npos) break;
        const std::size_t end = hit + secret.size();
        const bool whole = (hit == 0 || !IsWordCharacter(text[hit - 1])) &&
                           (end == text.size() || !IsWordCharacter(text[end]));
        if (!whole) {
            from = hit + 1;
            continue;
        }
        out.append(text, pos, hit - pos);
        out.append(kPasswordMask);
        pos = from = end;
    }
    out.append(text, pos, std::string::npos);
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Everything but RFC 3986's unreserved characters is escaped: ":" would end the user, "@" the
// user information, "/", "?" and "#" the authority, "%" would start an escape.
std::string PercentEncode(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (IsAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(c);
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        out.push_back('%');
        out.push_back(kHex[byte >> 4U]);
        out.push_back(kHex[byte & 0x0FU]);
    }
    return out;
}

}  // namespace

std::string RedactUrl(const std::string& text) {
    std::string out;
    std::size_t pos = 0;
    for (const Span& span : PasswordSpans(text)) {
        out.append(text, pos, span.first - pos);
        out.append(kPasswordMask);
        pos = span.second;
    }
    out.append(text, pos, std::string::npos);
    return out;
}

std::string RedactLocation(const std::string& location) {
    const auto password = LocationPassword(location);
    if (!password) return location;
    return location.substr(0, password->first) + std::string(kPasswordMask) + location.substr(password->second);
}

std::vector<std::string> UrlPasswords(const std::string& text) {
    std::vector<std::string> passwords;
    for (const Span& span : PasswordSpans(text)) {
        passwords.push_back(text.substr(span.first, span.second - span.first));
    }
    return passwords;
}

// The bidirectional formatting characters (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066
// to U+2069), as "<U+202E>": one in a URL would reverse or reorder the rest of the line it is
// shown in.
std::string EscapeBidiControls(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = [&](std::size_t k) {
            return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0U;
        };
        unsigned code = 0;
        std::size_t length = 0;
        if (byte(0) == 0xD8 && byte(1) == 0x9C) {
            code = 0x061C;
            length = 2;
        } else if (byte(0) == 0xE2 && byte(1) == 0x80 &&
                   (byte(2) == 0x8E || byte(2) == 0x8F || (byte(2) >= 0xAA && byte(2) <= 0xAE))) {
            code = 0x2000U + (byte(2) & 0x3FU);
            length = 3;
        } else if (byte(0) == 0xE2 && byte(1) == 0x81 && byte(2) >= 0xA6 && byte(2) <= 0xA9) {
            code = 0x2040U + (byte(2) & 0x3FU);
            length = 3;
        }
        if (length == 0) {
            out.push_back(text[i]);
            continue;
        }
        char escaped[12];
        std::snprintf(escaped, sizeof escaped, "<U+%04X>", code);
        out += escaped;
        i += length - 1;
    }
    return out;
}

std::string RedactText(const std::string& text, const std::string& location) {
    std::vector<std::string> secrets = UrlPasswords(location);
    // The location is one URL: its password may hold what would end a token of free text.
    if (const auto password = LocationPassword(location)) {
        secrets.push_back(location.substr(password->first, password->second - password->first));
    }
    std::string out = RedactUrl(text);
    for (const std::string& password : secrets) {
        out = ReplaceWhole(out, password);
        out = ReplaceWhole(out, PercentDecode(password));
    }
    return EscapeBidiControls(out);
}

UrlCredentials SplitUrlCredentials(const std::string& url) {
    UrlCredentials parts;
    parts.url = url;
    const auto start = AuthorityStart(url);
    if (!start) return parts;
    const auto info = UserInfo(url, *start, url.size());
    if (!info) return parts;
    const std::string_view text = std::string_view(url).substr(info->first, info->second - info->first);
    const std::size_t colon = text.find(':');
    parts.present = true;
    parts.user = PercentDecode(std::string(text.substr(0, colon)));
    if (colon != std::string_view::npos) parts.password = PercentDecode(std::string(text.substr(colon + 1)));
    parts.url = url.substr(0, info->first) + url.substr(info->second + 1);
    return parts;
}

std::string ComposeUrl(const std::string& url, const std::string& user, const std::string& password) {
    const std::string bare = SplitUrlCredentials(url).url;
    const auto start = AuthorityStart(bare);
    if (!start || (user.empty() && password.empty())) return bare;
    std::string info = PercentEncode(user);
    if (!password.empty()) info += ":" + PercentEncode(password);
    return bare.substr(0, *start) + info + "@" + bare.substr(*start);
}

std::string UrlOrigin(const std::string& url) {
    const std::string bare = SplitUrlCredentials(url).url;
    const auto start = AuthorityStart(bare);
    if (!start) return {};
    std::string scheme = bare.substr(0, *start - kSchemeEnd.size());
    std::string authority = bare.substr(*start, bare.find_first_of("/?#", *start) - *start);
    for (std::string* part : {&scheme, &authority}) {
        for (char& c : *part) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // The port follows the last ":" unless that one is inside an IPv6 address's brackets.
    const std::size_t colon = authority.rfind(':');
    const bool has_port = colon != std::string::npos && authority.find(']', colon) == std::string::npos;
    if (has_port && colon + 1 < authority.size()) return scheme + "://" + authority;
    if (has_port) authority.pop_back();
    const char* port = scheme == "rtsp" ? "554" : scheme == "rtsps" ? "322" : scheme == "http" ? "80"
                     : scheme == "https" ? "443" : nullptr;
    return scheme + "://" + authority + (port != nullptr ? std::string(":") + port : std::string());
}

std::string PercentDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace platform
