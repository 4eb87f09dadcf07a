// Camera set-up buttons.
#include "app/Form1.h"

void TForm1::Button1Click(platform::TObject*) {}
void TForm1::Button9Click(platform::TObject*) {}
