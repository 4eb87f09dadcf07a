/*
 * Sets up the window and takes it down. Controls are built first, then bound and given their
 * starting states; the activity hook comes last because it takes widgets from finished controls.
 */
#include "app/Form1.h"

#include <QSlider>
#include <QWidget>
#include <array>

#include "platform/numbers/Conversions.h"

using namespace platform;

TForm1::TForm1(TApplication& owner) : TForm("Form1", owner.services()) {
    BuildFromDefinition();
    BindEvents();
    Timer1->SetEnabled(false);
    Button2->SetEnabled(false);
    // Stays disabled until Button2Click has been through both backgrounds, which detection
    // compares against.
    Button3->SetEnabled(false);
    TrackBar1->SetMax(255);
    TrackBar1->SetMin(0);
    TrackBar1->SetPosition(0);
    TrackBar2->SetMax(255);
    TrackBar2->SetMin(0);
    TrackBar2->SetPosition(0);
    Label1->SetCaption(IntToStr(0));
    activity_ = std::make_unique<activity::ActivityHook>(
        services().timers, Client()->window(), std::array<QWidget*, 2>{Image1->Widget(), Image2->Widget()},
        std::array<QSlider*, 2>{static_cast<QSlider*>(TrackBar1->Widget()), static_cast<QSlider*>(TrackBar2->Widget())});
    UseTickObserver(&activity_->Observer());
}

// Popping from the back destroys the controls in reverse definition order, which the vector's own
// destructor does not promise.
TForm1::~TForm1() {
    // The activity first: it hangs on the views and sliders. Then the controls: their widgets
    // are children of the window's.
    activity_.reset();
    while (!components_.empty()) components_.pop_back();
}

void TForm1::Button5Click(TObject*) { Close(); }
