#include "capture/TakeSnapshot.h"

#include "platform/capture/CaptureMessages.h"

namespace capture {

using namespace platform;

bool TakeSnapshot(const Channel& channel, TBitmap& bitmap, WindowRegistry& windows) {
    if (windows.IsWindow(channel.capture_window)) {
        windows.SendMessageA(channel.capture_window, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0);
    }
    bool written = false;
    if (windows.IsWindow(channel.capture_window)) {
        // The save's answer is the one that counts: a failed grab leaves it nothing to save.
        written = windows.SendMessageA(channel.capture_window, WM_CAP_FILE_SAVEDIBA, 0,
                                       reinterpret_cast<LPARAM>(channel.snapshot_file)) != 0;
    }
    bitmap.LoadFromFile(channel.snapshot_file);
    return written;
}

}  // namespace capture
