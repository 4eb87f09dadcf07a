/*
 * Builds the controls, ties their events, then sets the starting state; BuildFromDefinition must
 * come first because the later steps use the control pointers it fills.
 */
#include "app/Form1.h"

#include "platform/numbers/Conversions.h"

using namespace platform;

TForm1::TForm1(TApplication& owner) : TForm("Form1", owner.services()) {
    BuildFromDefinition();
    BindEvents();
    Timer1->SetEnabled(false);
    Button2->SetEnabled(false);
    // Stays off until Button2Click has captured the backgrounds that detection compares with.
    Button3->SetEnabled(false);
    TrackBar1->SetMax(255);
    TrackBar1->SetMin(0);
    TrackBar1->SetPosition(0);
    TrackBar2->SetMax(255);
    TrackBar2->SetMin(0);
    TrackBar2->SetPosition(0);
    Label1->SetCaption(IntToStr(0));
}

TForm1::~TForm1() {
    // Controls first: their widgets are children of the window's.
    while (!components_.empty()) components_.pop_back();
}

void TForm1::Button5Click(TObject*) { Close(); }
