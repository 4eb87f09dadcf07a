#pragma once
// Our capture service: creates capture windows inside other windows and keeps track of them.
// Driver 0 is the system's default video source; what stands behind it is chosen per window
// id and kept for the run, as a capture driver keeps its settings: a window created again
// with the same id shows the source chosen for the earlier one. Windows on the same camera,
// URL or file share one running source.

#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "platform/capture/CaptureMessages.h"
#include "platform/capture/CaptureWindow.h"
#include "platform/capture/CaptureWindowHost.h"
#include "platform/screen/PreviewClock.h"
#include "platform/capture/SharedSources.h"
#include "platform/capture/SourceProvider.h"
#include "platform/capture/VideoSourceDialog.h"
#include "platform/screen/X11PreviewOutput.h"
#include "platform/core/TimerHost.h"
#include "platform/core/WindowRegistry.h"
#include "platform/graphics/AtomicFile.h"

namespace platform {

class CameraControlsHub;

class CaptureService final : public CaptureWindowHost {
public:
    CaptureService(TimerHost& timers, WindowRegistry& windows, SourceProvider& sources, VideoSourceDialog& dialog)
        : timers_(timers), windows_(windows), sources_(sources), dialog_(dialog), shared_(sources, timers), previews_(timers, &X11PreviewOutput::SendQueued) {}
    ~CaptureService();
    CaptureService(const CaptureService&) = delete;
    CaptureService& operator=(const CaptureService&) = delete;

    // A child window of `parent` at the given place and size, clipped by the parent; 0 when the
    // parent is not a window that can hold one. Window id 0 shows the first test scene, any
    // other the second.
    WindowHandle capCreateCaptureWindowA(const char* window_name, std::uint32_t style, int x, int y, int width,
                                         int height, WindowHandle parent, int id);

    // Closes a capture window and whatever source it holds open.
    void DestroyCaptureWindow(WindowHandle handle);

    CaptureWindow* Find(WindowHandle handle) const;
    // Locations of the sources of live windows other than `except`.
    std::vector<std::string> LocationsInUse(const CaptureWindow* except) const override;

    // The source last chosen in the dialog for windows of this id, if any.
    const SourceChoice* ChosenFor(int window_id) const override;
    void Remember(int window_id, const SourceChoice& choice) override { chosen_[window_id] = choice; }

    // Lists the cameras in the background; windows waiting for the list to pick their default
    // source get it when it arrives.
    void ListCameras() override;

    SharedSources& Shared() override { return shared_; }
    PreviewClock& Previews() override { return previews_; }
    TimerHost& Timers() override { return timers_; }
    WindowRegistry& Windows() override { return windows_; }
    SourceProvider& Sources() override { return sources_; }
    VideoSourceDialog& Dialog() override { return dialog_; }
    // The cameras' own controls, when the program reaches them: a camera in use by a window
    // has its kept values set again whenever a window takes it.
    void UseControls(CameraControlsHub* controls) { controls_ = controls; }
    CameraControlsHub* Controls() override { return controls_; }

    // How a capture window's snapshot file gets its bytes: replaced atomically, unless a test
    // hands in a writer that fails as a read-only folder or a full disk would. No error on
    // success.
    using SnapshotWriter = std::function<std::error_code(const std::string& file_name,
                                                         const std::vector<std::uint8_t>& bytes)>;
    void UseSnapshotWriter(SnapshotWriter writer) { write_snapshot_ = std::move(writer); }
    std::error_code WriteSnapshot(const std::string& file_name, const std::vector<std::uint8_t>& bytes) override {
        return write_snapshot_(file_name, bytes);
    }

    // Called by a capture window as it comes and as it goes.
    void Track(CaptureWindow& window) override { live_[window.Handle()] = &window; }
    void Forget(WindowHandle handle) override { live_.erase(handle); }

private:
    TimerHost& timers_;
    WindowRegistry& windows_;
    SourceProvider& sources_;
    VideoSourceDialog& dialog_;
    CameraControlsHub* controls_ = nullptr;
    SharedSources shared_;
    PreviewClock previews_;
    std::map<int, SourceChoice> chosen_;
    std::map<WindowHandle, QPointer<CaptureWindow>> live_;
    SnapshotWriter write_snapshot_ = [](const std::string& file_name, const std::vector<std::uint8_t>& bytes) {
        return ReplaceFileAtomically(file_name, bytes.data(), bytes.size());
    };
};

}  // namespace platform
