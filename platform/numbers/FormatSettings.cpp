#include "platform/numbers/FormatSettings.h"

#include <cstring>
#include <langinfo.h>
#include <locale.h>

namespace platform {

FormatSettings FormatSettingsFromLocale(const char* locale_name) {
    FormatSettings settings;
    // A private locale object rather than setlocale: other code (the toolkit among it) owns
    // the process locale, and printf-style formatting elsewhere must not change under it.
    locale_t loc = newlocale(LC_NUMERIC_MASK, locale_name, static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) {
        return settings;
    }
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    // A few locales use a multi-byte separator (U+066B); one byte is all the settings hold.
    if (radix != nullptr && std::strlen(radix) == 1) {
        settings.DecimalSeparator = radix[0];
    }
    freelocale(loc);
    return settings;
}

FormatSettings FormatSettingsFromEnvironment() {
    return FormatSettingsFromLocale("");
}

}  // namespace platform
