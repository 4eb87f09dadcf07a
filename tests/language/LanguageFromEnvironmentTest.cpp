// The language follows the environment the program starts in, which Qt reads once: CTest runs
// this binary once for each LANG (tests/language/CMakeLists.txt).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <cstdlib>
#include <string>

#include "platform/language/Language.h"
#include "platform/video/LossReasons.h"

namespace platform {
namespace {

TEST(SystemLocale, PicksTheTranslationTheEnvironmentAsksFor) {
    const char* expected = std::getenv("CHANGECAM_EXPECTED_TRANSLATION");
    ASSERT_NE(expected, nullptr) << "run with LANG and CHANGECAM_EXPECTED_TRANSLATION set, as CTest does";
    EXPECT_EQ(TranslationFor(QLocale::system()), expected) << "LANG=" << std::getenv("LANG");
    Translation translation(*QCoreApplication::instance(), QLocale::system());
    ASSERT_TRUE(translation.Loaded());
    const bool chinese = std::string(expected) == "zh_TW";
    EXPECT_EQ(QCoreApplication::translate("LossReason", kCameraUnplugged).toStdString(),
              chinese ? "攝影機已被拔除" : "The camera was unplugged");
}

}  // namespace
}  // namespace platform
