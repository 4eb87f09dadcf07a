#include "platform/language/KnownParts.h"

#include <QCoreApplication>
#include <cstring>

namespace platform {

QString TranslateKnownParts(const char* context, std::span<const char* const> known, const std::string& line) {
    // The line is cut into pieces that are known texts (translated) and pieces that are not (kept).
    QString result;
    std::size_t at = 0;
    while (at < line.size()) {
        std::size_t nearest = std::string::npos;
        const char* found = nullptr;
        for (const char* part : known) {
            const std::size_t where = line.find(part, at);
            if (where != std::string::npos && (nearest == std::string::npos || where < nearest)) {
                nearest = where;
                found = part;
            }
        }
        if (!found) break;
        result += QString::fromStdString(line.substr(at, nearest - at));
        result += QCoreApplication::translate(context, found);
        at = nearest + std::strlen(found);
    }
    if (at < line.size()) result += QString::fromStdString(line.substr(at));
    return result;
}

QString TranslateWhole(const char* context, const std::string& text) {
    return QCoreApplication::translate(context, text.c_str());
}

}  // namespace platform
