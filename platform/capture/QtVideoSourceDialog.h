#pragma once
#include "platform/capture/VideoSourceDialog.h"

namespace platform {

// The real dialog: a camera the system found, a network camera by URL, a video file played in a
// loop, or the built-in test scene, and the frame size to ask for.
class QtVideoSourceDialog final : public VideoSourceDialog {
public:
    std::optional<SourceChoice> Ask(const std::string& window_name, const SourceChoice& current,
                                    const CameraOffer& offer, QWidget* parent) override;
};

}  // namespace platform
