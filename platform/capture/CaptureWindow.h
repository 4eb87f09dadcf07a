#pragma once
// One capture window: a child window that shows a live preview of its source and answers the
// capture messages synchronously. Answers are TRUE (1) or FALSE (0). No message waits for a
// camera or a network: sources start, stop and are listed in the background.

#include <QImage>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/TimerHost.h"
#include "platform/core/WindowRegistry.h"
#include "platform/video/FrameSource.h"
#include "platform/video/SourceChoice.h"

namespace platform {

class CaptureWindowHost;
class StreamedPreview;

// How often a window whose frames go onto the screen as they arrive looks at its source: for
// the "no signal" mark, for a newer frame than the one put, for where the panel clips it.
inline constexpr std::uint32_t kStreamedWatchMs = 250;

class CaptureWindow final : public QWidget, public Window {
public:
    // Window id 0 shows the first test scene, any other the second.
    CaptureWindow(CaptureWindowHost& service, std::string window_name, int window_id, QWidget* parent);
    ~CaptureWindow() override;

    LRESULT WindowProc(unsigned message, WPARAM wparam, LPARAM lparam) override;

    WindowHandle Handle() const { return handle_; }
    const std::string& WindowName() const { return window_name_; }
    bool Connected() const { return connected_; }
    bool Previewing() const { return preview_on_; }
    std::uint32_t PreviewRateMs() const { return preview_rate_ms_; }
    const SourceChoice& Choice() const { return choice_; }
    // Whether new frames go onto the screen as the source makes them, rather than at the
    // window's preview ticks.
    bool Streaming() const;
    // The frame that a grab put in the frame buffer, if any.
    std::shared_ptr<const Frame> FrameBuffer() const { return frame_buffer_; }
    // Why the last snapshot was not saved, as the window's status line says it; empty once one
    // has been saved.
    const std::string& SaveProblem() const { return save_problem_; }
    // What the window says over its picture, in the user's language: the "no signal" mark and
    // why, or nothing while the source is live; the snapshot's status line, or nothing.
    QStringList MarkText() const;
    QString StatusLine() const;
    // The service has a fresh list of cameras: a window still waiting for it picks its source.
    void CamerasListed();

protected:
    void paintEvent(QPaintEvent* event) override;
    QPaintEngine* paintEngine() const override;

private:
    bool Connect(WPARAM driver_index);
    bool Disconnect();
    bool ShowSourceDialog();
    bool Grab();
    bool Save(const char* file_name);
    // Why the frame buffer did not reach file_name, in words; empty when it did.
    std::string SaveFrameBuffer(const char* file_name);
    void SetPreview(bool on);
    void SetPreviewRate(std::uint32_t ms);
    void Rearm();
    // Ticks at rate_ms from now on; the old rate stays when no timer is to be had.
    void TickEvery(std::uint32_t rate_ms);
    void PreviewTick();
    // Whether the source's frames can go onto the screen as they come: a source that tells of
    // them, an output for them, nothing over the frame, and a frame that covers the window.
    bool StreamingPossible();
    void StopListening();
    QRect VisibleArea() const;
    void UseSource(const SourceChoice& choice);
    // Takes the controls of the camera at `location` (none for an empty one), letting the
    // earlier camera's go.
    void UseControlsOf(const std::string& location);
    void UseDefaultSource();
    // What puts the preview straight into this window, when the screen has a way to.
    StreamedPreview* Output();
    // Whether the "no signal" mark goes over the frame.
    bool MarkShown() const;
    // What the window shows, one image pixel a window pixel: the frame itself when it covers the
    // window and nothing goes over it, else a picture composed of it.
    const QImage& Picture();

    CaptureWindowHost& service_;
    std::string window_name_;
    int window_id_;
    int scene_index_;
    WindowHandle handle_;
    bool connected_ = false;
    // Connected before the cameras were listed: the default source is picked once they are.
    bool awaiting_default_ = false;
    SourceChoice choice_;
    std::unique_ptr<FrameSource> source_;
    std::string controls_of_;  // the camera whose controls this window holds in use
    std::shared_ptr<const Frame> frame_buffer_;
    bool preview_on_ = false;
    std::uint32_t preview_rate_ms_ = 0;
    std::optional<std::uint64_t> preview_member_;  // of the service's preview clock
    std::uint32_t tick_ms_ = 0;                    // the rate preview_member_ ticks at
    // What the preview shows: the newest frame, or the last one frozen under a "no signal" mark.
    std::shared_ptr<const Frame> shown_;
    SourceStatus shown_status_;
    bool repaint_due_ = false;  // what is shown changed outside a preview tick
    std::string save_problem_;
    std::string shown_save_problem_;  // the status line as last composed
    // The shown frame's pixels as a screen image (no copy; valid while shown_ holds them).
    QImage shown_image_;
    // shown_image_ with black around it and the mark over it; made when first needed.
    QImage composed_;
    std::shared_ptr<StreamedPreview> output_;
    FrameListeners::Id listening_ = 0;  // to source_, for output_; 0 when not
    bool listen_refused_ = false;       // source_ tells no listener of its frames
    bool wayland_refused_ = false;      // the compositor gave the preview no surface of its own
};

}  // namespace platform
