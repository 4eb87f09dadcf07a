#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale.h>
#include <optional>
#include <string>

#include "platform/numbers/Conversions.h"
#include "platform/numbers/FormatSettings.h"

// glibc's newlocale loses its argz copy of LOCPATH each time it searches that path (seen with
// glibc 2.36); only this test sets LOCPATH, so the leak sanitizer is told to pass over it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:__argz_add_sep\n";
}

namespace {

using platform::FormatSettings;
using platform::FormatSettingsFromEnvironment;
using platform::FormatSettingsFromLocale;

// A locale of our own with only a numeric part, compiled for the tests, so that they do not
// depend on which locales the machine has installed.
constexpr const char* kCommaLocale = "changecam_COMMA";

constexpr const char* kCharmap =
    "<code_set_name> CHANGECAM_MIN\n"
    "<comment_char> %\n"
    "<escape_char> /\n"
    "CHARMAP\n"
    "<U002C> /x2c COMMA\n"
    "<U002E> /x2e FULL STOP\n"
    "END CHARMAP\n";

constexpr const char* kNumericSource =
    "LC_NUMERIC\n"
    "decimal_point \"<U002C>\"\n"
    "thousands_sep \"<U002E>\"\n"
    "grouping 3;3\n"
    "END LC_NUMERIC\n";

void WriteFile(const std::filesystem::path& path, const char* text) {
    std::ofstream(path) << text;
}

bool LocaleLoads(const char* name) {
    locale_t loc = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) {
        return false;
    }
    freelocale(loc);
    return true;
}

// Restores an environment variable when the test ends.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Compiles the comma locale into a private folder and points LOCPATH there; the tests skip
// where localedef is missing.
class CommaLocale : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string dir = ::testing::TempDir() + "changecam-locale-XXXXXX";
        if (mkdtemp(dir.data()) == nullptr) {
            return;
        }
        locale_dir_ = dir;
        WriteFile(locale_dir_ / "charmap", kCharmap);
        WriteFile(locale_dir_ / "numeric", kNumericSource);
        // -c: the source defines the numeric category only, which localedef warns about.
        const std::string command = "localedef -c -i '" + (locale_dir_ / "numeric").string() +
                                    "' -f '" + (locale_dir_ / "charmap").string() + "' '" +
                                    (locale_dir_ / kCommaLocale).string() + "' >/dev/null 2>&1";
        (void)std::system(command.c_str());
        locpath_ = new ScopedEnv("LOCPATH", dir.c_str());
        available_ = LocaleLoads(kCommaLocale);
    }
    static void TearDownTestSuite() {
        delete locpath_;
        locpath_ = nullptr;
        if (!locale_dir_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(locale_dir_, ignored);
        }
    }
    void SetUp() override {
        if (!available_) {
            GTEST_SKIP() << "localedef could not compile a comma locale here";
        }
    }

    static inline bool available_ = false;
    static inline std::filesystem::path locale_dir_;
    static inline ScopedEnv* locpath_ = nullptr;
};

TEST(FormatSettingsFromLocale, CLocaleAndUnknownLocalesGiveADot) {
    EXPECT_EQ(FormatSettingsFromLocale("C").DecimalSeparator, '.');
    EXPECT_EQ(FormatSettingsFromLocale("xx_NOWHERE.UTF-8").DecimalSeparator, '.');
}

TEST(FormatSettingsFromEnvironment, FallsBackToADotWhenTheLocaleCannotBeMade) {
    ScopedEnv all("LC_ALL", "xx_NOWHERE.UTF-8");
    EXPECT_EQ(FormatSettingsFromEnvironment().DecimalSeparator, '.');
}

TEST_F(CommaLocale, NamedLocaleGivesItsSeparator) {
    EXPECT_EQ(FormatSettingsFromLocale(kCommaLocale).DecimalSeparator, ',');
}

TEST_F(CommaLocale, EnvironmentIsReadInTheCLibrarysOrder) {
    ScopedEnv all("LC_ALL", "");
    ScopedEnv lang("LANG", "C");
    {
        ScopedEnv numeric("LC_NUMERIC", kCommaLocale);
        EXPECT_EQ(FormatSettingsFromEnvironment().DecimalSeparator, ',');
    }
    {
        ScopedEnv numeric("LC_NUMERIC", "C");
        ScopedEnv all_comma("LC_ALL", kCommaLocale);
        EXPECT_EQ(FormatSettingsFromEnvironment().DecimalSeparator, ',');
    }
    ScopedEnv numeric("LC_NUMERIC", "");
    EXPECT_EQ(FormatSettingsFromEnvironment().DecimalSeparator, '.');
    ScopedEnv lang_comma("LANG", kCommaLocale);
    EXPECT_EQ(FormatSettingsFromEnvironment().DecimalSeparator, ',');
}

TEST_F(CommaLocale, ReadingTheEnvironmentLeavesTheProcessLocaleAlone) {
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    ScopedEnv all("LC_ALL", kCommaLocale);
    const FormatSettings fs = FormatSettingsFromEnvironment();
    EXPECT_EQ(fs.DecimalSeparator, ',');
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), before);
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    EXPECT_EQ(platform::StrToFloat("0,2", fs), 0.2L);
    EXPECT_EQ(platform::FloatToStr(0.2L, fs), "0,2");
}

TEST_F(CommaLocale, ConversionsIgnoreTheProcessLocale) {
    // The toolkit sets the process locale to the user's; our conversions must not follow it.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, kCommaLocale), nullptr);
    const FormatSettings dot;
    const long double half = platform::StrToFloat("0.5", dot);
    const std::string text = platform::FloatToStr(3333.333333333333333L, dot);
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_EQ(half, 0.5L);
    EXPECT_EQ(text, "3333.33333333333");
}

}  // namespace
