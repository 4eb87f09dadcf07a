#include "platform/core/EventDispatch.h"

#include <algorithm>
#include <exception>

#include "platform/core/ExceptionDisplay.h"
#include "platform/core/Exceptions.h"

namespace platform {

void EventDispatch::Run(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const Exception& e) {
        ShowFailure(e.what());
    } catch (const std::exception& e) {
        // Not one of ours, but a user is better served by its text than by a crash.
        ShowFailure(e.what());
    }
}

void EventDispatch::Tick(const std::function<void()>& tick) {
    // Kept for later, a tick would run the moment the user pressed OK, fail again and open
    // the next box at once, which leaves no moment to correct anything or to leave.
    if (ErrorBoxOpen()) return;
    Run(tick);
}

void EventDispatch::AddListener(ErrorBoxListener& listener) { listeners_.push_back(&listener); }

void EventDispatch::RemoveListener(ErrorBoxListener& listener) { std::erase(listeners_, &listener); }

void EventDispatch::ShowFailure(const std::string& message) {
    ++error_boxes_open_;
    try {
        boxes_.ShowError(ExceptionDisplayText(message));
    } catch (...) {
        --error_boxes_open_;
        throw;
    }
    --error_boxes_open_;
    if (ErrorBoxOpen()) return;
    // By index, so that a listener that registers another meanwhile leaves nothing dangling.
    for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->ErrorBoxClosed();
}

}  // namespace platform
