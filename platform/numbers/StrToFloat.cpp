#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

#include "platform/core/Exceptions.h"
#include "platform/numbers/Conversions.h"

namespace platform {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

[[noreturn]] void RaiseNotAFloat(const std::string& text) {
    throw EConvertError("'" + text + "' is not a valid floating point value");
}

// Checks the grammar and rewrites the number in the "C" notation, so that strtold only ever
// sees text it reads the way we mean it; its own extras (hex, inf, nan, leading tabs) never
// reach it. Returns an empty string when the text does not fit the grammar.
std::string NormaliseFloatText(const std::string& text, char separator) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') {
        ++i;
    }
    std::string out;
    out.reserve(n + 2);
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        out += text[i];
        ++i;
    }
    std::size_t digits = 0;
    while (i < n && IsDigit(text[i])) {
        out += text[i];
        ++i;
        ++digits;
    }
    if (i < n && text[i] == separator) {
        out += '.';
        ++i;
        while (i < n && IsDigit(text[i])) {
            out += text[i];
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return {};
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        out += 'e';
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            out += text[i];
            ++i;
        }
        std::size_t exponent_digits = 0;
        while (i < n && IsDigit(text[i])) {
            out += text[i];
            ++i;
            ++exponent_digits;
        }
        if (exponent_digits == 0) {
            return {};
        }
    }
    while (i < n && text[i] == ' ') {
        ++i;
    }
    if (i != n) {
        return {};
    }
    return out;
}

struct LocaleDeleter {
    void operator()(locale_t loc) const { freelocale(loc); }
};
using LocalePtr = std::unique_ptr<std::remove_pointer_t<locale_t>, LocaleDeleter>;

}  // namespace

long double StrToFloat(const std::string& text, const FormatSettings& fs) {
    const std::string normal = NormaliseFloatText(text, fs.DecimalSeparator);
    if (normal.empty()) {
        RaiseNotAFloat(text);
    }
    // strtold is correctly rounded on glibc; a private "C" locale keeps the process locale,
    // which the toolkit may have set to the user's, out of the reading.
    LocalePtr c_locale(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr)));
    if (!c_locale) {
        throw std::bad_alloc();
    }
    char* end = nullptr;
    const long double value = strtold_l(normal.c_str(), &end, c_locale.get());
    if (end != normal.c_str() + normal.size() || std::isinf(value)) {
        RaiseNotAFloat(text);
    }
    return value;
}

}  // namespace platform
