/*
 * Checks the main window from the outside: the state, positions, captions, Tab order and font it
 * starts with, then how it behaves when it is resized, when a handler throws, when it is left
 * alone and when its sliders are moved by key. The tests act through the same controls a user
 * would, with Click, SetPosition or Qt key events, and let virtual time pass with Advance. They
 * then read back the controls, the recorded boxes and the armed timers. The layout tests compare
 * the live components with literal values kept here, while the font test takes its texts from the
 * program's own table.
 */
#include <sys/inotify.h>
#include <unistd.h>

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QRawFont>
#include <QSlider>
#include <QTest>
#include <algorithm>
#include <map>
#include <optional>

#include "app/WindowDefinition.h"
#include "platform/core/Exceptions.h"
#include "platform/graphics/BmpWriter.h"
#include "tests/support/AppFixture.h"

namespace {

using MainWindow = AppFixture;

TEST_F(MainWindow, EveryControlStartsInItsInitialState) {
    EXPECT_EQ(form->Caption(), "Form1");
    struct Enabled {
        platform::TButton* button;
        bool enabled;
    };
    // Button2 and Button3 are the two that must start disabled. In the detection tests Button3
    // comes on after a capture that runs to its end and stays off when the first one fails.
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
        // The cast is not checked at run time, so it relies on a track bar's widget being a
        // QSlider.
        auto* qt = static_cast<QSlider*>(slider->Widget());
        EXPECT_EQ(qt->tickPosition(), QSlider::TicksBelow);
        EXPECT_EQ(qt->singleStep(), 1);
        EXPECT_EQ(qt->pageStep(), 2);
    }
    EXPECT_EQ(form->Label1->Caption(), "0");
    // Three spaces, not an empty string. The counter tests compare with the same text to show that
    // no readout has been written.
    EXPECT_EQ(form->Label4->Caption(), "   ");
    EXPECT_EQ(form->Edit1->Text(), "0.2");
    for (auto* view : {form->Image1, form->Image2}) {
        EXPECT_TRUE(view->Picture().Empty()) << view->Name();
        EXPECT_FALSE(view->AutoSize()) << view->Name();
        EXPECT_FALSE(view->Stretch()) << view->Name();
    }
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_FALSE(form->Timer2->Enabled());
    EXPECT_EQ(form->Timer1->Interval(), 1000u);
    EXPECT_EQ(form->Timer2->Interval(), 1000u);
    // Both timers already hold an interval of 1000, but while disabled they must not take a timer
    // from the window system.
    EXPECT_EQ(timers.ArmedCount(), 0u);
    EXPECT_TRUE(boxes.shown().empty());
}

// The window as designed, written out here rather than taken from the program's own table.
struct DesignedControl {
    const char* name;
    // The zeros in the two timer rows are placeholders that are not compared, and neither are the
    // width and height of the labels.
    int left, top, width, height;
    int tab_order;        // -1: none
    const char* caption;  // nullptr: the control has none
};

// Row i is compared with component i, so a row in the wrong place fails itself and shifts those
// after it. Tab orders run from 0 to 11 without a gap and count the panels, 0 and 9, although Tab
// skips them. Trailing spaces in captions are part of the comparison.
const DesignedControl kDesigned[] = {
    {"Image1", 288, 8, 313, 201, -1, nullptr},
    {"Label1", 744, 472, 3, 13, -1, "0"},  // empty by design; the constructor writes "0"
    {"Label2", 32, 472, 84, 13, -1, "每幾秒存一張    "},
    {"Label3", 208, 472, 57, 13, -1, "已存幾張:  "},
    {"Label4", 264, 472, 9, 13, -1, "   "},
    {"Image2", 288, 224, 313, 185, -1, nullptr},
    {"Panel1", 16, 8, 265, 201, 0, "Panel1"},
    {"Button1", 24, 504, 81, 25, 1, "攝影機設定"},
    {"Button2", 120, 504, 75, 25, 2, "擷取背景"},
    {"Button3", 208, 504, 75, 25, 3, "變化偵測"},
    {"Button5", 416, 504, 75, 25, 4, "離開"},
    {"TrackBar1", 608, 160, 161, 49, 5, nullptr},
    {"Button6", 208, 536, 49, 25, 6, "開始"},
    {"Edit1", 112, 472, 49, 21, 7, "0.2"},
    {"Button7", 264, 536, 49, 25, 8, "結束"},
    {"Panel2", 16, 224, 265, 185, 9, "Panel2"},
    {"Button4", 24, 536, 75, 25, 10, "攝影機2設定   "},
    {"TrackBar2", 616, 368, 150, 45, 11, nullptr},
    {"Timer1", 0, 0, 0, 0, -1, nullptr},
    {"Timer2", 0, 0, 0, 0, -1, nullptr},
};

// Tries the captioned types in turn, with a field's text standing for its caption. An empty
// optional means the component has no caption at all, which matches nullptr in the table and
// differs from an empty caption.
std::optional<std::string> CaptionOf(const platform::TComponent* component) {
    if (auto* b = dynamic_cast<const platform::TButton*>(component)) return b->Caption();
    if (auto* l = dynamic_cast<const platform::TLabel*>(component)) return l->Caption();
    if (auto* p = dynamic_cast<const platform::TPanel*>(component)) return p->Caption();
    if (auto* e = dynamic_cast<const platform::TEdit*>(component)) return e->Text();
    return std::nullopt;
}

TEST_F(MainWindow, ControlsStandWhereTheDefinitionPutsThemWithTheirCaptions) {
    // Must stop the test on a mismatch, because the loop indexes the components by the table's
    // length.
    ASSERT_EQ(form->Components().size(), std::size(kDesigned));
    for (std::size_t i = 0; i < std::size(kDesigned); ++i) {
        const DesignedControl& designed = kDesigned[i];
        SCOPED_TRACE(designed.name);
        const auto* component = form->Components()[i].get();
        EXPECT_EQ(component->Name(), designed.name) << "definition order";
        const std::optional<std::string> caption = CaptionOf(component);
        EXPECT_EQ(caption.has_value(), designed.caption != nullptr);
        // The check above lets the test go on after a failure, so both sides are tested again
        // before either is dereferenced.
        if (caption && designed.caption) {
            EXPECT_EQ(*caption, designed.caption);
        }
        const auto* control = dynamic_cast<const platform::TControl*>(component);
        // A component that is not a control must be a timer. It has no widget or position, so its
        // row ends here.
        if (!control) {
            EXPECT_NE(dynamic_cast<const platform::TTimer*>(component), nullptr);
            continue;
        }
        EXPECT_EQ(control->Widget()->objectName().toStdString(), designed.name);
        EXPECT_EQ(control->Left(), designed.left);
        EXPECT_EQ(control->Top(), designed.top);
        if (!dynamic_cast<const platform::TLabel*>(control)) {  // labels size themselves to their text
            EXPECT_EQ(control->Width(), designed.width);
            EXPECT_EQ(control->Height(), designed.height);
        }
        EXPECT_EQ(control->TabOrder(), designed.tab_order);
    }
}

// Tab walks the buttons, the field and the sliders in the designed order; the panels, views and
// labels never take the focus.
TEST_F(MainWindow, TabWalksTheDesignedOrderAndSkipsThePanels) {
    // Maps widgets back to names, so that widgets in the chain that belong to no component can be
    // passed over.
    std::map<QWidget*, std::string> ours;
    for (const auto& component : form->Components()) {
        if (auto* control = dynamic_cast<const platform::TControl*>(component.get())) ours[control->Widget()] = control->Name();
    }
    for (auto* control : std::initializer_list<platform::TControl*>{form->Panel1, form->Panel2, form->Image1, form->Image2,
                                                                    form->Label1, form->Label2, form->Label3, form->Label4}) {
        EXPECT_EQ(control->Widget()->focusPolicy(), Qt::NoFocus) << control->Name();
    }
    // The focus chain is a ring: walk it once round from the client area.
    std::vector<std::string> chain;
    QWidget* w = form->Client();
    // The bound ends the walk even if the chain does not lead back to the client area.
    for (int steps = 0; steps < 1000; ++steps) {
        w = w->nextInFocusChain();
        if (w == form->Client()) break;
        const auto found = ours.find(w);
        if (found != ours.end() && (w->focusPolicy() & Qt::TabFocus)) chain.push_back(found->second);
    }
    // Where the ring is entered does not matter, only the cyclic order: a walk giving TrackBar2,
    // Button1, Button2 and so on is turned to begin at Button1. The assertion keeps rotate from
    // being handed the end as its new start when Button1 is absent.
    const auto first = std::find(chain.begin(), chain.end(), "Button1");
    ASSERT_NE(first, chain.end());
    std::rotate(chain.begin(), first, chain.end());
    EXPECT_EQ(chain, (std::vector<std::string>{"Button1", "Button2", "Button3", "Button5", "TrackBar1", "Button6",
                                               "Edit1", "Button7", "Button4", "TrackBar2"}));
}

// Without a face that has the glyphs, the captions would show as boxes.
TEST_F(MainWindow, TheWindowFontHasEveryCaptionCharacter) {
    // A raw font stands for a single physical face, so glyphs that Qt would borrow from a fallback
    // face do not count.
    const QRawFont raw = QRawFont::fromFont(form->Client()->font());
    ASSERT_TRUE(raw.isValid());
    for (const auto& row : app::kControls) {
        for (const char32_t ch : QString::fromUtf8(row.text.data(), static_cast<qsizetype>(row.text.size())).toUcs4()) {
            EXPECT_TRUE(raw.supportsCharacter(ch)) << row.name << " U+" << std::hex << static_cast<unsigned>(ch)
                                                   << " missing in " << raw.familyName().toStdString();
        }
    }
    // Qt returns -1 here for a font sized in points, so this also requires the size to be set in
    // pixels.
    EXPECT_EQ(form->Client()->font().pixelSize(), 11);
}

// A layout that followed the client's size would shift the button or stretch the slider; these two
// stand for the rest.
TEST_F(MainWindow, ResizingTheWindowMovesNothing) {
    form->Show();
    form->Client()->resize(1200, 900);
    EXPECT_EQ(form->Button5->Left(), 416);
    EXPECT_EQ(form->Button5->Top(), 504);
    EXPECT_EQ(form->TrackBar2->Width(), 150);
}

TEST_F(MainWindow, AFailingHandlerShowsItsMessageAndTheWindowStaysUsable) {
    form->Show();
    // The thrown text has no final full stop; the box is expected to add one.
    form->Button6->OnClick = [](platform::TObject*) { throw platform::EConvertError("'abc' is not a valid floating point value"); };
    form->Button6->Click();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"'abc' is not a valid floating point value."});

    // After the box: a slider move, a timer tick and a click each still reach their handler.
    form->TrackBar1->SetPosition(9);
    EXPECT_EQ(form->Label1->Caption(), "9");
    int ticks = 0;
    // Replaces the detection handler, so the tick needs no camera. At the initial interval of 1000
    // ms, the Advance below gives exactly one tick.
    form->Timer1->OnTimer = [&](platform::TObject*) { ++ticks; };
    form->Timer1->SetEnabled(true);
    Advance(1000);
    EXPECT_EQ(ticks, 1);
    ASSERT_TRUE(form->Client()->isVisible());
    form->Button5->Click();
    EXPECT_FALSE(form->Client()->isVisible());
    EXPECT_EQ(boxes.shown().size(), 1u);
}

// Snapshot files left by an earlier run lie in the working folder while a window starts and
// waits: nothing opens, reads or writes a file there, and no camera is made, until a click.
TEST_F(MainWindow, NothingTouchesACameraOrAFileUntilAButtonIsClicked) {
    for (const char* name : {"place1.bmp", "place2.bmp"}) {
        platform::TBitmap left_over;
        left_over.SetSize(320, 240);
        ASSERT_TRUE(platform::SaveToFile(left_over, name));
    }
    // The watch starts after the files are written, so their creation is not recorded.
    // Non-blocking mode makes read return -1 once the queue is empty, which ends the loop below
    // instead of hanging the test.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, cwd.path().c_str(), IN_ALL_EVENTS), 0);
    int sent = 0;
    windows.Observe([&](platform::WindowHandle, unsigned, platform::WPARAM, platform::LPARAM) { ++sent; });

    // The fixture's window existed before the watch, so a second one is created to have its whole
    // start observed.
    Form1 = nullptr;
    TForm1* fresh = nullptr;
    application.CreateForm(fresh);
    fresh->Show();
    // Runs the events that showing the window has queued; the later call does the same for
    // whatever the ten virtual seconds leave behind.
    QApplication::processEvents();
    Advance(10000);
    QApplication::processEvents();

    std::vector<std::string> events;
    // Aligned because the bytes are read in place as event records. One record needs at most 16 +
    // 255 + 1 = 272 bytes, so at least one fits in every read.
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            // A length of zero means the event concerns the folder itself, shown as a dot.
            events.push_back(std::string(event->len ? event->name : ".") + " mask " + std::to_string(event->mask));
            // Records vary in size: the length covers the name and its padding, so this step lands
            // on the next header.
            at += sizeof(inotify_event) + event->len;
        }
    }
    close(watch);
    // Comparing with an empty list, rather than testing for emptiness, prints the stray events
    // when the test fails.
    EXPECT_EQ(events, std::vector<std::string>{});
    EXPECT_TRUE(sources.made.empty());
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(CaptureWnd1, 0u);
    EXPECT_EQ(CaptureWnd2, 0u);
    EXPECT_TRUE(boxes.shown().empty());
}

// Moves the slider both by code and by key, 200 then 201, since either route could reach a
// readout.
TEST_F(MainWindow, TheSecondSliderHasNoReadout) {
    form->TrackBar2->SetPosition(200);
    QTest::keyClick(form->TrackBar2->Widget(), Qt::Key_Right);
    EXPECT_EQ(form->TrackBar2->Position(), 201);
    EXPECT_EQ(form->Label1->Caption(), "0");
    EXPECT_EQ(form->Label4->Caption(), "   ");
}

// The positions add up: 0 + 1 = 1 by arrow, 1 + 2 = 3 by page key, then End jumps to the maximum,
// 255.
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
