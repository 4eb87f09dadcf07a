#pragma once
#include "platform/capture/VideoSourceDialog.h"

namespace platform {

// The null source dialog: closes at once and keeps whatever source a window has. For runs with
// nobody at the screen (benchmarks, soak runs).
class KeepSourceDialog final : public VideoSourceDialog {
public:
    std::optional<SourceChoice> Ask(const std::string&, const SourceChoice&, const CameraOffer&,
                                    QWidget*) override {
        return std::nullopt;
    }
};

}  // namespace platform
