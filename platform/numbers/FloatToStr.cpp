#include <charconv>
#include <cmath>
#include <string>

#include "platform/numbers/Conversions.h"

namespace platform {
namespace {

constexpr int kSignificantDigits = 15;

// The value rounded to kSignificantDigits: the digits without trailing zeros and the
// decimal exponent of the first digit (value = d.ddd * 10^exponent).
struct RoundedDecimal {
    std::string digits;
    int exponent = 0;
};

RoundedDecimal RoundToSignificantDigits(long double magnitude) {
    // to_chars rounds the exact binary value (ties to even) and ignores the process locale.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                      std::chars_format::scientific, kSignificantDigits - 1);
    const std::string text(buffer, result.ptr);
    RoundedDecimal rounded;
    const std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.') {
            rounded.digits += text[i];
        }
    }
    rounded.exponent = std::stoi(text.substr(e + 1));
    while (rounded.digits.size() > 1 && rounded.digits.back() == '0') {
        rounded.digits.pop_back();
    }
    return rounded;
}

std::string Plain(const RoundedDecimal& r, char separator) {
    const auto& d = r.digits;
    // Built by appending: GCC 12 at -O3 mistakes chains of operator+ for overlapping copies.
    std::string out;
    if (r.exponent < 0) {
        out += '0';
        out += separator;
        out.append(static_cast<std::size_t>(-r.exponent - 1), '0');
        out += d;
        return out;
    }
    const auto whole = static_cast<std::size_t>(r.exponent) + 1;
    if (d.size() <= whole) {
        out = d;
        out.append(whole - d.size(), '0');
        return out;
    }
    out.assign(d, 0, whole);
    out += separator;
    out.append(d, whole);
    return out;
}

std::string Scientific(const RoundedDecimal& r, char separator) {
    std::string out(1, r.digits[0]);
    if (r.digits.size() > 1) {
        out += separator;
        out += r.digits.substr(1);
    }
    out += 'E';
    out += std::to_string(r.exponent);
    return out;
}

}  // namespace

std::string FloatToStr(long double value, const FormatSettings& fs) {
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-INF" : "INF";
    }
    if (value == 0) {
        return "0";
    }
    const RoundedDecimal rounded = RoundToSignificantDigits(std::fabs(value));
    const bool plain = rounded.exponent >= -4 && rounded.exponent < kSignificantDigits;
    const std::string body =
        plain ? Plain(rounded, fs.DecimalSeparator) : Scientific(rounded, fs.DecimalSeparator);
    if (value >= 0) return body;
    std::string negative(1, '-');
    negative += body;
    return negative;
}

}  // namespace platform
