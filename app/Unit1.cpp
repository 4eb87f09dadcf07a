/*
 * Holds the state that the window's handlers share and creates the bitmaps once, with the first
 * slot telling whether that was done.
 */
#include "app/Unit1.h"

TForm1* Form1 = nullptr;
std::array<std::unique_ptr<platform::TBitmap>, 4> WorkBitmaps;
platform::WindowHandle CaptureWnd1 = 0;
platform::WindowHandle CaptureWnd2 = 0;
changecam::Plane RedPlane;
changecam::Plane GreenPlane;
changecam::Plane BluePlane;
std::int32_t StartClock = 0;

void InitializeUnit1() {
    if (WorkBitmaps[0]) return;
    for (auto& bitmap : WorkBitmaps) bitmap = std::make_unique<platform::TBitmap>();
}
