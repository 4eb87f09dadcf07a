#pragma once
// The user's number conventions, read once at start-up and handed to every conversion,
// so that reading the interval and writing the readout always agree on the separator.

namespace platform {

struct FormatSettings {
    char DecimalSeparator = '.';
};

// The decimal separator of the environment's numeric locale (LC_ALL, LC_NUMERIC, LANG as the
// C library resolves them). The process's own locale is left untouched. Falls back to '.'
// when the locale cannot be loaded or its separator is not a single byte.
FormatSettings FormatSettingsFromEnvironment();

// The same for a locale named outright; "" means the environment's.
FormatSettings FormatSettingsFromLocale(const char* locale_name);

}  // namespace platform
