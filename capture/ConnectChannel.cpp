#include "capture/ConnectChannel.h"

#include "detect/FrameGeometry.h"
#include "platform/capture/CaptureMessages.h"

namespace capture {

using namespace platform;

void ConnectChannel(const Channel& channel, const SetupContext& context) {
    WindowRegistry& windows = context.windows;
    WindowHandle& handle = channel.capture_window;
    // Each message goes only to a window that is live just then, tested afresh every time.
    const auto send = [&](unsigned message, WPARAM wparam) {
        if (windows.IsWindow(handle)) windows.SendMessageA(handle, message, wparam, 0);
    };

    if (channel.setup_stops_detection) context.detection_timer.SetEnabled(false);
    if (windows.IsWindow(handle)) {
        windows.SendMessageA(handle, WM_CAP_DRIVER_DISCONNECT, 0, 0);
        // Closed rather than left behind, so repeated setups pile up neither windows nor
        // cameras held open.
        context.capture.DestroyCaptureWindow(handle);
    }
    const WindowHandle parent = channel.panel.Handle();
    handle = context.capture.capCreateCaptureWindowA(channel.window_name, WS_CHILD | WS_VISIBLE, 0, 0,
                                                      changecam::FrameWidth, changecam::FrameHeight, parent,
                                                      channel.window_id);
    send(WM_CAP_DRIVER_CONNECT, kCaptureDriver);
    send(WM_CAP_SET_PREVIEWRATE, kPreviewRateMs);
    send(WM_CAP_SET_PREVIEW, 1);
    send(WM_CAP_DLG_VIDEOSOURCE, 0);
    channel.panel.SetDoubleBuffered(true);
    if (channel.setup_stops_detection) context.detection_timer.SetEnabled(false);
    context.capture_background_button.SetEnabled(true);
}

}  // namespace capture
