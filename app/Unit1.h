#pragma once
// The main window's unit: the window class and the state that its handlers share.

#include <array>
#include <cstdint>
#include <memory>

#include "app/Form1.h"
#include "platform/core/WindowRegistry.h"
#include "platform/graphics/Bitmap.h"

extern TForm1* Form1;

// The four work bitmaps, created by InitializeUnit1 and alive to the end of the process.
extern std::array<std::unique_ptr<platform::TBitmap>, 4> WorkBitmaps;
enum WorkBitmapIndex { Background1 = 0, Background2 = 1, Frame1 = 2, Frame2 = 3 };

extern platform::WindowHandle CaptureWnd1;
extern platform::WindowHandle CaptureWnd2;

extern std::int32_t StartClock;

// Runs once before WinMain; a second call does nothing.
void InitializeUnit1();
