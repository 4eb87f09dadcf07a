#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QRawFont>
#include <QSlider>
#include <QTest>

#include "app/WindowDefinition.h"
#include "platform/core/Exceptions.h"
#include "tests/support/AppFixture.h"

namespace {

using MainWindow = AppFixture;

TEST_F(MainWindow, EveryControlStartsInItsInitialState) {
    EXPECT_EQ(form->Caption(), "Form1");
    struct Enabled {
        platform::TButton* button;
        bool enabled;
    };
    for (const auto& [button, enabled] : {Enabled{form->Button1, true}, Enabled{form->Button2, false},
                                          Enabled{form->Button3, false}, Enabled{form->Button5, true},
                                          Enabled{form->Button6, true}, Enabled{form->Button7, true},
                                          Enabled{form->Button4, true}}) {
        EXPECT_EQ(button->Enabled(), enabled) << button->Name();
    }
    for (auto* slider : {form->TrackBar1, form->TrackBar2}) {
        EXPECT_EQ(slider->Min(), 0) << slider->Name();
        EXPECT_EQ(slider->Max(), 255) << slider->Name();
        EXPECT_EQ(slider->Position(), 0) << slider->Name();
        auto* qt = static_cast<QSlider*>(slider->Widget());
        EXPECT_EQ(qt->tickPosition(), QSlider::TicksBelow);
        EXPECT_EQ(qt->singleStep(), 1);
        EXPECT_EQ(qt->pageStep(), 2);
    }
    EXPECT_EQ(form->Label1->Caption(), "0");
    EXPECT_EQ(form->Label4->Caption(), "   ");
    EXPECT_EQ(form->Edit1->Text(), "0.2");
    EXPECT_TRUE(form->Image1->Picture().Empty());
    EXPECT_TRUE(form->Image2->Picture().Empty());
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_FALSE(form->Timer2->Enabled());
    EXPECT_EQ(form->Timer1->Interval(), 1000u);
    EXPECT_EQ(form->Timer2->Interval(), 1000u);
    EXPECT_EQ(timers.ArmedCount(), 0u);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MainWindow, ControlsStandWhereTheDefinitionPutsThemWithTheirCaptions) {
    ASSERT_EQ(form->Components().size(), app::kControls.size());
    for (std::size_t i = 0; i < app::kControls.size(); ++i) {
        const auto& row = app::kControls[i];
        const auto* component = form->Components()[i].get();
        EXPECT_EQ(component->Name(), row.name) << "definition order";
        const auto* control = dynamic_cast<const platform::TControl*>(component);
        if (!control) continue;  // the timers
        EXPECT_EQ(control->Widget()->objectName().toStdString(), row.name);
        EXPECT_EQ(control->Left(), row.left) << row.name;
        EXPECT_EQ(control->Top(), row.top) << row.name;
        if (row.kind != app::ControlKind::Label) {  // labels size themselves to their text
            EXPECT_EQ(control->Width(), row.width) << row.name;
            EXPECT_EQ(control->Height(), row.height) << row.name;
        }
    }
    EXPECT_EQ(form->Button4->Caption(), "攝影機2設定   ");
    EXPECT_EQ(form->Label2->Caption(), "每幾秒存一張    ");
    EXPECT_EQ(form->Label3->Caption(), "已存幾張:  ");
    EXPECT_EQ(form->Panel1->Caption(), "Panel1");
    EXPECT_EQ(form->Panel2->Caption(), "Panel2");
    EXPECT_EQ(form->Button7->Caption(), "結束");
}

// Without a face that has the glyphs, the captions would show as boxes.
TEST_F(MainWindow, TheWindowFontHasEveryCaptionCharacter) {
    const QRawFont raw = QRawFont::fromFont(form->Client()->font());
    ASSERT_TRUE(raw.isValid());
    for (const auto& row : app::kControls) {
        for (const char32_t ch : QString::fromUtf8(row.text.data(), static_cast<qsizetype>(row.text.size())).toUcs4()) {
            EXPECT_TRUE(raw.supportsCharacter(ch)) << row.name << " U+" << std::hex << static_cast<unsigned>(ch)
                                                   << " missing in " << raw.familyName().toStdString();
        }
    }
    EXPECT_EQ(form->Client()->font().pixelSize(), 11);
}

TEST_F(MainWindow, ResizingTheWindowMovesNothing) {
    form->Show();
    form->Client()->resize(1200, 900);
    EXPECT_EQ(form->Button5->Left(), 416);
    EXPECT_EQ(form->Button5->Top(), 504);
    EXPECT_EQ(form->TrackBar2->Width(), 150);
}

TEST_F(MainWindow, AFailingHandlerShowsItsMessageAndTheWindowStaysUsable) {
    form->Button6->OnClick = [](platform::TObject*) { throw platform::EConvertError("'abc' is not a valid floating point value"); };
    form->Button6->Click();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"'abc' is not a valid floating point value."});

    form->Button5->Click();  // still answers
    EXPECT_FALSE(form->Client()->isVisible());
}

TEST_F(MainWindow, TheSecondSliderHasNoReadout) {
    form->TrackBar2->SetPosition(200);
    QTest::keyClick(form->TrackBar2->Widget(), Qt::Key_Right);
    EXPECT_EQ(form->TrackBar2->Position(), 201);
    EXPECT_EQ(form->Label1->Caption(), "0");
    EXPECT_EQ(form->Label4->Caption(), "   ");
}

TEST_F(MainWindow, SliderKeysMoveByOneAndPageKeysByTwo) {
    QWidget* slider = form->TrackBar1->Widget();
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(form->TrackBar1->Position(), 1);
    QTest::keyClick(slider, Qt::Key_PageUp);
    EXPECT_EQ(form->TrackBar1->Position(), 3);
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_EQ(form->TrackBar1->Position(), 255);
}

}  // namespace
