#pragma once
// Text <-> number conversions of the class-library layer. All floating point here is the
// x87 double-extended type (64-bit significand); the interval counter depends on its exact
// rounding (0.063 s becomes 62 ms, not 63), so a platform with another long double is refused.

#include <limits>
#include <string>

#include "platform/numbers/FormatSettings.h"

static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the x87 double-extended type with a 64-bit significand");

namespace platform {

// Accepts exactly: spaces, an optional sign, digits with at most one fs.DecimalSeparator
// (at least one digit in all), an optional exponent (E or e, optional sign, at least one
// digit), spaces. Returns the nearest long double, ties to even; a value too small for the
// type rounds to a subnormal or to zero, keeping its sign ("-0" gives negative zero).
// Anything else raises EConvertError "'<text>' is not a valid floating point value": also
// hex, inf/nan, thousands separators, inner spaces, another separator than fs's, and a value
// beyond the range of long double (a typed number the type cannot hold is not a valid number
// to the user, so no EOverflow comes from here).
long double StrToFloat(const std::string& text, const FormatSettings& fs);

// General format, 15 significant digits: the value is rounded to 15 digits first, then
// magnitudes from 0.0001 up to but excluding 1E15 are written plainly (trailing fraction
// zeros and a bare separator dropped), others as d[.ddd]E[-]x (1E-5, 1.5E20). No thousands
// separator. Zero of either sign gives "0". Non-finite values, which the checked operations
// never produce, give "INF", "-INF" and "NAN".
std::string FloatToStr(long double value, const FormatSettings& fs);

// Decimal, with a leading minus sign for negatives.
std::string IntToStr(long long value);

}  // namespace platform
