#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/video/SourceChoice.h"

class QWidget;

namespace platform {

// The video-source dialog: the user picks what stands behind a capture window. Modal: returns
// when the user has closed it; the event loop, timers included, goes on meanwhile. Nothing
// returned means "keep the current source".
class VideoSourceDialog {
public:
    virtual ~VideoSourceDialog() = default;
    virtual std::optional<SourceChoice> Ask(const std::string& window_name, const SourceChoice& current,
                                            const std::vector<SourceChoice>& cameras, QWidget* parent) = 0;
};

}  // namespace platform
