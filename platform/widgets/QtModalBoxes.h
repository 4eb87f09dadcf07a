#pragma once
#include "platform/core/ModalBoxes.h"

namespace platform {

// Real modal boxes. QMessageBox::exec runs a nested event loop, so timers keep ticking while a
// box is open, as the program expects.
class QtModalBoxes final : public ModalBoxes {
public:
    void ShowError(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
};

}  // namespace platform
