// Our own texts in the user's language: which translation a locale gets, that the translations
// built into the program hold every text of ours, and that a line made of a source's name and
// a reason has only the reason translated.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <string>

#include "platform/language/KnownParts.h"
#include "platform/language/Language.h"
#include "platform/video/LossReasons.h"

namespace platform {
namespace {

TEST(TranslationFor, ChineseInHanTraditionalGetsTraditionalChineseAllElseEnglish) {
    struct Case {
        const char* locale;
        const char* expected;
    };
    const Case cases[] = {
        {"zh_TW", "zh_TW"},      {"zh_Hant", "zh_TW"},    {"zh_Hant_TW", "zh_TW"}, {"zh_HK", "zh_TW"},
        {"zh_MO", "zh_TW"},      {"zh_Hant_HK", "zh_TW"}, {"zh_CN", "en"},         {"zh_Hans", "en"},
        {"zh_SG", "en"},         {"zh_Hans_HK", "en"},    {"en_US", "en"},         {"ja_JP", "en"},
        {"de_DE", "en"},         {"C", "en"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TranslationFor(QLocale(QString::fromLatin1(c.locale))), c.expected) << c.locale;
    }
}


TEST(Translation, ChineseHasEveryLossReasonEnglishKeepsThem) {
    {
        Translation chinese(*QCoreApplication::instance(), QLocale(QStringLiteral("zh_TW")));
        ASSERT_TRUE(chinese.Loaded());
        for (const char* reason : kLossReasons) {
            const QString shown = QCoreApplication::translate("LossReason", reason);
            EXPECT_NE(shown, QString::fromUtf8(reason)) << reason << " has no Chinese";
            EXPECT_FALSE(shown.isEmpty()) << reason;
        }
    }
    // Gone with its owner: nothing left translated.
    EXPECT_EQ(QCoreApplication::translate("LossReason", kCameraBusy).toStdString(), kCameraBusy);
    Translation english(*QCoreApplication::instance(), QLocale::c());
    ASSERT_TRUE(english.Loaded());
    for (const char* reason : kLossReasons) {
        EXPECT_EQ(QCoreApplication::translate("LossReason", reason).toStdString(), reason);
    }
}

TEST(TranslateKnownParts, OnlyTheReasonIsTranslatedTheNameAndItsHiddenPasswordStay) {
    Translation chinese(*QCoreApplication::instance(), QLocale(QStringLiteral("zh_TW")));
    ASSERT_TRUE(chinese.Loaded());
    struct Case {
        std::string line;
        QString shown;
    };
    const Case cases[] = {
        {std::string("Camera: vivid: ") + kCameraUnplugged, QStringLiteral("Camera: vivid: 攝影機已被拔除")},
        {std::string("rtsp://admin:***@127.0.0.1:8554/door: ") + kLoginRefused,
         QStringLiteral("rtsp://admin:***@127.0.0.1:8554/door: 登入被拒：請檢查使用者名稱與密碼")},
        // Reasons side by side, one inside a longer line, and a text of no one's stays as it is.
        {std::string("Door camera ") + kStopped, QStringLiteral("Door camera 已停止")},
        {std::string(kPictureTooLarge) + ": 9000 x 9000 pixels", QStringLiteral("畫面太大，無法顯示: 9000 x 9000 pixels")},
        {std::string(kServerEnded) + "; " + kEndOfStream, QStringLiteral("伺服器結束了串流; 串流結束")},
        {"Internal data stream error.", QStringLiteral("Internal data stream error.")},
        {"", QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TranslateKnownParts("LossReason", kLossReasons, c.line).toStdString(), c.shown.toStdString());
    }
}

}  // namespace
}  // namespace platform
