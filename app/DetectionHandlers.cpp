// Background capture, the detection tick and the threshold readout.
#include "app/Form1.h"

void TForm1::Button2Click(platform::TObject*) {}
void TForm1::Button3Click(platform::TObject*) {}
void TForm1::Timer1Timer(platform::TObject*) {}
void TForm1::TrackBar1change(platform::TObject*) {}
