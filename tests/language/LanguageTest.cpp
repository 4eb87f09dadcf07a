// Our own texts in the user's language: which translation a locale gets, that the translations
// built into the program hold every text of ours, that a line made of a source's name and
// a reason has only the reason translated, and that texts of ours with figures in them are
// translated with their figures while the described texts read the same in every language.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <string>

#include "platform/controls/ControlTexts.h"
#include "platform/language/KnownParts.h"
#include "platform/language/Language.h"
#include "platform/language/SourceLine.h"
#include "platform/video/CameraNames.h"
#include "platform/video/LinkWatch.h"
#include "platform/video/LossReasons.h"
#include "platform/video/PictureLimit.h"
#include "platform/video/SourceRefusal.h"
#include "platform/video/TestScene.h"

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
    // Asked, as where it is shown, with a count: a reason with a plural has it filled in.
    for (const char* reason : kLossReasons) {
        EXPECT_EQ(QCoreApplication::translate("LossReason", reason, nullptr, 2).toStdString(),
                  QString::fromUtf8(reason).replace(QStringLiteral("%n"), QStringLiteral("2")).toStdString());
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

// The line a lost source shows after a quiet spell, as its watch writes it.
std::string QuietLine() {
    LinkWatch watch;
    watch.Begin(0);
    watch.Observe(kFirstFrameWithinMs, 0, std::string());
    return "Door camera: " + watch.Status(kFirstFrameWithinMs).problem;
}

std::string StoppedSceneLine() {
    TestScene scene(1, 32, 24, [] { return std::int64_t{0}; });
    return scene.Status().problem;
}

// Lines as the code that makes them writes them, shown in Chinese and in English: our words
// with their figures, in the plural English wants, a user's or device's name kept; the
// described texts, which never pass for ours, stay as they are in both.
TEST(SourceLineShown, OurWordsWithTheirFiguresInTheUsersLanguageTheDescribedTextsAsTheyAre) {
    struct Row {
        std::string line;
        QString chinese;
        QString english;
    };
    const Row rows[] = {
        {QuietLine(), QStringLiteral("Door camera: 已經 10 秒沒有新的畫面"), QStringLiteral("Door camera: No new frame for 10 seconds")},
        {FillIn(kNoNewFrameFor, {"1"}), QStringLiteral("已經 1 秒沒有新的畫面"), QStringLiteral("No new frame for 1 second")},
        {"Door camera: " + TooLargeText(7680, 4320), QStringLiteral("Door camera: 畫面太大，無法顯示：7680 x 4320 像素，超過 4096 x 2160"),
         QStringLiteral("Door camera: The picture is too large to show: 7680 x 4320 pixels, more than 4096 x 2160")},
        {UrlRefusal("rtsp://127.0.0.1/" + std::string(2040, 'a')), QStringLiteral("網址太長：2057 個字元，最多 2048 個。"),
         QStringLiteral("The URL is too long: 2057 characters, at most 2048.")},
        {"HD Webcam (" + PortOf("usb-0000:00:14.0-1.4") + "): " + kCameraUnplugged,
         QStringLiteral("HD Webcam (USB 連接埠 1.4): 攝影機已被拔除"), QStringLiteral("HD Webcam (USB port 1.4): The camera was unplugged")},
        {StoppedSceneLine(), QStringLiteral("內建測試畫面 2 已停止"), QStringLiteral("Built-in test scene 2 is stopped")},
        {"File: " + std::string(kElementMissing) + " avdec_h264", QStringLiteral("File: 缺少 GStreamer 元件 avdec_h264"),
         QStringLiteral("File: Missing GStreamer element avdec_h264")},
        // A figure must be where the text has one: a name that only looks like ours stays.
        {"USB port A", QStringLiteral("USB port A"), QStringLiteral("USB port A")},
        {"Cannot open file place1.bmp", QStringLiteral("Cannot open file place1.bmp"), QStringLiteral("Cannot open file place1.bmp")},
        {"'abc' is not a valid floating point value.", QStringLiteral("'abc' is not a valid floating point value."),
         QStringLiteral("'abc' is not a valid floating point value.")},
        {"Scan line index out of range", QStringLiteral("Scan line index out of range"), QStringLiteral("Scan line index out of range")},
        {"Could not allocate memory...Bye", QStringLiteral("Could not allocate memory...Bye"),
         QStringLiteral("Could not allocate memory...Bye")},
    };
    for (const bool chinese : {true, false}) {
        Translation translation(*QCoreApplication::instance(), chinese ? QLocale(QStringLiteral("zh_TW")) : QLocale::c());
        ASSERT_TRUE(translation.Loaded());
        for (const Row& row : rows) {
            EXPECT_EQ(SourceLineShown(row.line).toStdString(), (chinese ? row.chinese : row.english).toStdString()) << row.line;
        }
    }
    // The controls panel's problem line: the device and the system's words stay.
    Translation chinese(*QCoreApplication::instance(), QLocale(QStringLiteral("zh_TW")));
    EXPECT_EQ(TranslateKnownParts("ControlProblem", kControlProblems,
                                  std::string("/dev/video0: ") + kControlUnset + ": Invalid argument")
                  .toStdString(),
              "/dev/video0: 無法設定控制項: Invalid argument");
}

}  // namespace
}  // namespace platform
