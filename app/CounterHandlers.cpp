// The interval counter.
#include "app/Form1.h"

void TForm1::Button6Click(platform::TObject*) {}
void TForm1::Timer2Timer(platform::TObject*) {}
