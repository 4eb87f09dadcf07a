#pragma once
#include <string>

namespace platform {

// The seam for modal message boxes. Each call returns only when the user has closed the box;
// while it is open the event loop keeps running (timers included).
class ModalBoxes {
public:
    virtual ~ModalBoxes() = default;
    // A box with an error icon and an OK button; the title is the program's name.
    virtual void ShowError(const std::string& text) = 0;
    // A plain box with an OK button.
    virtual void ShowMessage(const std::string& text) = 0;
};

}  // namespace platform
