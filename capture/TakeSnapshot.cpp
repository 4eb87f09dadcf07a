#include "capture/TakeSnapshot.h"

#include "platform/capture/CaptureMessages.h"

namespace capture {

using namespace platform;

void TakeSnapshot(const Channel& channel, TBitmap& bitmap, WindowRegistry& windows) {
    if (windows.IsWindow(channel.capture_window)) {
        windows.SendMessageA(channel.capture_window, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0);
    }
    if (windows.IsWindow(channel.capture_window)) {
        windows.SendMessageA(channel.capture_window, WM_CAP_FILE_SAVEDIBA, 0,
                             reinterpret_cast<LPARAM>(channel.snapshot_file));
    }
    bitmap.LoadFromFile(channel.snapshot_file);
}

}  // namespace capture
