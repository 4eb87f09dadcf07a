#pragma once
// What a capture window asks of the service that made it: the sources, the dialog, the shared
// preview clock, the snapshot writer and the record of what each window id chose. An interface
// of its own, so that the window is built on it and the service on the window, not each on the
// other.

#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/WindowRegistry.h"

namespace platform {

class CameraControlsHub;
class CaptureWindow;
class PreviewClock;
class SharedSources;
class SourceProvider;
class TimerHost;
class VideoSourceDialog;
struct SourceChoice;

class CaptureWindowHost {
public:
    // Locations of the sources of live windows other than `except`.
    virtual std::vector<std::string> LocationsInUse(const CaptureWindow* except) const = 0;

    // The source last chosen in the dialog for windows of this id, if any.
    virtual const SourceChoice* ChosenFor(int window_id) const = 0;
    virtual void Remember(int window_id, const SourceChoice& choice) = 0;

    // Lists the cameras in the background; windows waiting for the list to pick their default
    // source get it when it arrives.
    virtual void ListCameras() = 0;

    virtual SharedSources& Shared() = 0;
    virtual PreviewClock& Previews() = 0;
    virtual TimerHost& Timers() = 0;
    virtual WindowRegistry& Windows() = 0;
    virtual SourceProvider& Sources() = 0;
    virtual VideoSourceDialog& Dialog() = 0;
    // The cameras' own controls; null where the program does not reach them.
    virtual CameraControlsHub* Controls() = 0;

    // Writes a snapshot file's bytes; no error on success.
    virtual std::error_code WriteSnapshot(const std::string& file_name, const std::vector<std::uint8_t>& bytes) = 0;

    // Called by a capture window as it comes and as it goes.
    virtual void Track(CaptureWindow& window) = 0;
    virtual void Forget(WindowHandle handle) = 0;

protected:
    ~CaptureWindowHost() = default;
};

}  // namespace platform
