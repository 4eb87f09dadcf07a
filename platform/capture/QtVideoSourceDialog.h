#pragma once
#include "platform/capture/VideoSourceDialog.h"

namespace platform {

class CameraControlsHub;

// The real dialog: a camera the system found, a network camera by URL, a video file played in a
// loop, or the built-in test scene, and the frame size to ask for. With a hub, a camera's own
// controls too.
class QtVideoSourceDialog final : public VideoSourceDialog {
public:
    explicit QtVideoSourceDialog(CameraControlsHub* controls = nullptr) : controls_(controls) {}
    std::optional<SourceChoice> Ask(const std::string& window_name, const SourceChoice& current,
                                    const CameraOffer& offer, QWidget* parent) override;

private:
    CameraControlsHub* controls_;
};

}  // namespace platform
