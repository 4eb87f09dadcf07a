#pragma once
// The main window's unit: the window class and the state that its handlers share.

#include <array>
#include <cstdint>
#include <memory>

#include "app/Form1.h"
#include "detect/ColourPlanes.h"
#include "detect/FrameGeometry.h"
#include "platform/core/ModalBoxes.h"
#include "platform/core/WindowRegistry.h"
#include "platform/graphics/Bitmap.h"

extern TForm1* Form1;

// The four work bitmaps, created by InitializeUnit1 and alive to the end of the process.
extern std::array<std::unique_ptr<platform::TBitmap>, 4> WorkBitmaps;
enum WorkBitmapIndex { Background1 = 0, Background2 = 1, Frame1 = 2, Frame2 = 3 };

extern platform::WindowHandle CaptureWnd1;
extern platform::WindowHandle CaptureWnd2;

using changecam::FrameHeight;
using changecam::FrameWidth;

// The colours of the latest background capture; absent until the first.
extern changecam::Plane RedPlane;
extern changecam::Plane GreenPlane;
extern changecam::Plane BluePlane;

extern std::int32_t StartClock;

// Allocates a fresh set of planes. When memory runs out it says so in a box and, once the
// box is closed, ends the process with exit code -1: nothing sensible can follow.
void AllocatePlanesOrQuit(platform::ModalBoxes& boxes, changecam::PlaneAllocator& allocator);

// Runs once before WinMain; a second call does nothing.
void InitializeUnit1();
