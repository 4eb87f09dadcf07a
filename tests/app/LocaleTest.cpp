// The main window reads as designed in every language: our translation, Chinese or English,
// is in place before the window is made, and still its title, captions and error texts are
// the program's own.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include "app/WindowDefinition.h"
#include "platform/language/Language.h"
#include "tests/support/AppFixture.h"

namespace {

// Comes first, so that the translation is installed before the fixture makes the window.
template <const char* kLocale>
struct TranslationFirst {
    platform::Translation translation{*QCoreApplication::instance(), QLocale(QString::fromLatin1(kLocale))};
};

template <const char* kLocale>
class DescribedTexts : public TranslationFirst<kLocale>, public AppFixture {
protected:
    void ExpectAsDesigned() {
        ASSERT_TRUE(this->translation.Loaded());
        EXPECT_EQ(form->Client()->window()->windowTitle().toStdString(), app::kFormCaption);
        int checked = 0;
        for (const app::ControlRow& row : app::kControls) {
            if (row.text.empty()) continue;
            SCOPED_TRACE(std::string(row.name));
            auto* widget = form->Client()->findChild<QWidget*>(QString::fromUtf8(row.name.data(), qsizetype(row.name.size())));
            ASSERT_NE(widget, nullptr);
            QString shown;
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) shown = button->text();
            if (auto* label = qobject_cast<QLabel*>(widget)) shown = label->text();
            if (auto* edit = qobject_cast<QLineEdit*>(widget)) shown = edit->text();
            if (shown.isNull()) continue;  // a panel: its caption is not drawn
            EXPECT_EQ(shown.toStdString(), row.text);
            ++checked;
        }
        EXPECT_GE(checked, 9);
        form->Edit1->SetText("abc");
        form->Button6->Click();
        Advance(1000);
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{"'abc' is not a valid floating point value."});
    }
};

constexpr char kChinese[] = "zh_TW";
constexpr char kEnglish[] = "C";
using DescribedTextsInChinese = DescribedTexts<kChinese>;
using DescribedTextsInEnglish = DescribedTexts<kEnglish>;

TEST_F(DescribedTextsInChinese, TitleCaptionsAndErrorTextsAreThoseDesigned) { ExpectAsDesigned(); }
TEST_F(DescribedTextsInEnglish, TitleCaptionsAndErrorTextsAreThoseDesigned) { ExpectAsDesigned(); }

}  // namespace
