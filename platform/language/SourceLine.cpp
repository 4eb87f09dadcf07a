/*
 * Translates source names, loss reasons and refusal texts in a single scan of the line, each group
 * under its own translation context.
 */
#include "platform/language/SourceLine.h"

#include "platform/language/KnownParts.h"
#include "platform/video/LossReasons.h"
#include "platform/video/RefusalTexts.h"
#include "platform/video/SourceNames.h"

namespace platform {

QString SourceLineShown(const std::string& line) {
    return TranslateKnownParts({{"SourceName", kSourceNames}, {"LossReason", kLossReasons}, {"SourceRefusal", kRefusalTexts}},
                               line);
}

}  // namespace platform
