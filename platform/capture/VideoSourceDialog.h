#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/video/SourceChoice.h"

class QWidget;

namespace platform {

// The cameras a dialog offers.
struct CameraOffer {
    std::vector<SourceChoice> cameras;  // as last listed
    // The window has no source yet: it takes the first free camera of a listing that has not
    // finished. The dialog offers that as the window's current source.
    bool awaiting_list = false;
};

// The video-source dialog: the user picks what stands behind a capture window. Modal: returns
// when the user has closed it; the event loop, timers included, goes on meanwhile. Nothing
// returned means "keep the current source".
class VideoSourceDialog {
public:
    virtual ~VideoSourceDialog() = default;
    virtual std::optional<SourceChoice> Ask(const std::string& window_name, const SourceChoice& current,
                                            const CameraOffer& offer, QWidget* parent) = 0;
};

}  // namespace platform
