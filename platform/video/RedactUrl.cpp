#include "platform/video/RedactUrl.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string_view>
#include <utility>

namespace platform {
namespace {

constexpr std::string_view kMask = "***";

using Span = std::pair<std::size_t, std::size_t>;  // [first, last) of a password

bool EndsToken(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0 || c == '"' || c == '\'' ||
           c == '<' || c == '>';
}

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Where the user information of the URL starting at `start` (just past "://") ends, or npos.
std::size_t UserInfoEnd(std::string_view text, std::size_t start, std::size_t token_end) {
    const std::string_view token = text.substr(start, token_end - start);
    const std::size_t authority_len = std::min(token.find_first_of("/?#"), token.size());
    const std::size_t at = token.substr(0, authority_len).rfind('@');
    if (at != std::string_view::npos) return start + at;
    // People paste passwords with an unescaped '/' in them; read "user:pa/ss@host" as
    // credentials too, unless what follows the ':' is a port ("host:8080/x?to=a@b").
    const std::size_t late_at = token.rfind('@');
    const std::size_t colon = token.find(':');
    if (late_at == std::string_view::npos || colon == std::string_view::npos) {
        return std::string_view::npos;
    }
    if (colon > authority_len || colon > late_at) return std::string_view::npos;
    if (AllDigits(token.substr(colon + 1, authority_len - colon - 1))) {
        return std::string_view::npos;
    }
    return start + late_at;
}

std::vector<Span> PasswordSpans(std::string_view text) {
    std::vector<Span> spans;
    std::size_t pos = 0;
    while (true) {
        const std::size_t scheme_end = text.find("://", pos);
        if (scheme_end == std::string_view::npos) break;
        const std::size_t start = scheme_end + 3;
        std::size_t token_end = start;
        while (token_end < text.size() && !EndsToken(text[token_end])) ++token_end;
        const std::size_t info_end = UserInfoEnd(text, start, token_end);
        if (info_end != std::string_view::npos) {
            const std::size_t colon = text.substr(start, info_end - start).find(':');
            if (colon != std::string_view::npos && start + colon + 1 < info_end) {
                spans.emplace_back(start + colon + 1, info_end);
            }
        }
        pos = token_end;
    }
    return spans;
}

std::string ReplaceAll(const std::string& text, const std::string& secret) {
    if (secret.empty()) return text;
    std::string out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t hit = text.find(secret, pos);
        if (hit == std::string::npos) break;
        out.append(text, pos, hit - pos);
        out.append(kMask);
        pos = hit + secret.size();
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

}  // namespace

std::string RedactUrl(const std::string& text) {
    std::string out;
    std::size_t pos = 0;
    for (const Span& span : PasswordSpans(text)) {
        out.append(text, pos, span.first - pos);
        out.append(kMask);
        pos = span.second;
    }
    out.append(text, pos, std::string::npos);
    return out;
}

std::vector<std::string> UrlPasswords(const std::string& text) {
    std::vector<std::string> passwords;
    for (const Span& span : PasswordSpans(text)) {
        passwords.push_back(text.substr(span.first, span.second - span.first));
    }
    return passwords;
}

std::string RedactText(const std::string& text, const std::string& location) {
    std::string out = RedactUrl(text);
    for (const std::string& password : UrlPasswords(location)) {
        out = ReplaceAll(out, password);
        out = ReplaceAll(out, PercentDecode(password));
    }
    return out;
}

UrlCredentials SplitUrlCredentials(const std::string& url) {
    UrlCredentials parts;
    parts.url = url;
    const std::size_t scheme_end = url.find("://");
    if (scheme_end == std::string::npos) return parts;
    const std::size_t start = scheme_end + 3;
    std::size_t token_end = start;
    while (token_end < url.size() && !EndsToken(url[token_end])) ++token_end;
    const std::size_t info_end = UserInfoEnd(url, start, token_end);
    if (info_end == std::string_view::npos) return parts;
    const std::string info = url.substr(start, info_end - start);
    const std::size_t colon = info.find(':');
    parts.present = true;
    parts.user = PercentDecode(info.substr(0, colon));
    if (colon != std::string::npos) parts.password = PercentDecode(info.substr(colon + 1));
    parts.url = url.substr(0, start) + url.substr(info_end + 1);
    return parts;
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
