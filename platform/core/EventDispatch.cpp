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

void EventDispatch::Tick(const void* timer, std::function<void()> tick) {
    if (ErrorBoxOpen()) {
        const bool held = std::any_of(held_.begin(), held_.end(), [&](const auto& h) { return h.first == timer; });
        if (!held) held_.emplace_back(timer, std::move(tick));
        return;
    }
    Run(tick);
}

void EventDispatch::Forget(const void* timer) {
    std::erase_if(held_, [&](const auto& h) { return h.first == timer; });
}

void EventDispatch::ShowFailure(const std::string& message) {
    ++error_boxes_open_;
    try {
        boxes_.ShowError(ExceptionDisplayText(message));
    } catch (...) {
        --error_boxes_open_;
        throw;
    }
    --error_boxes_open_;
    if (!ErrorBoxOpen()) RunHeldTicks();
}

void EventDispatch::RunHeldTicks() {
    // A held tick may fail and open a box of its own; ticks falling due then are held anew
    // and run after that box, so the loop ends when a round runs without a failure.
    while (!held_.empty()) {
        auto tick = std::move(held_.front().second);
        held_.erase(held_.begin());
        Run(tick);
    }
}

}  // namespace platform
