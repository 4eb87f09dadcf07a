#pragma once
// The two camera channels. Every operation on a channel does the same steps with that
// channel's members, so the members stand in one table, built by the window's unit.

#include <array>

#include "platform/capture/CaptureService.h"
#include "platform/core/Timer.h"
#include "platform/core/WindowRegistry.h"
#include "platform/graphics/Bitmap.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/StdControls.h"
#include "platform/widgets/TrackBar.h"

namespace capture {

struct Channel {
    int number;
    platform::WindowHandle& capture_window;
    platform::TPanel& panel;
    platform::TImage& view;
    platform::TBitmap& background;
    platform::TBitmap& frame;
    platform::TTrackBar& threshold;
    const char* snapshot_file;
    std::array<platform::TButton*, 2> setup_buttons;  // the second may be null
    const char* window_name;
    int window_id;
    // Setting up camera 1 stops a running detection; camera 2's setup leaves it alone.
    bool setup_stops_detection;
};

// What a channel's setup touches besides the channel itself.
struct SetupContext {
    platform::WindowRegistry& windows;
    platform::CaptureService& capture;
    platform::TTimer& detection_timer;
    platform::TButton& capture_background_button;
};

}  // namespace capture
