#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/ModalBoxes.h"

namespace platform {

// The one place where events reach handlers. An exception that escapes a handler ends that
// handler, is shown by the standard exception display, and the program goes on.
//
// While an error box is open no timer tick runs: each timer that fell due meanwhile ticks once
// after the box has been closed, so a failing timer cannot pile up boxes. Other modal dialogs
// do not hold ticks back.
class EventDispatch {
public:
    explicit EventDispatch(ModalBoxes& boxes) : boxes_(boxes) {}
    EventDispatch(const EventDispatch&) = delete;
    EventDispatch& operator=(const EventDispatch&) = delete;

    void Run(const std::function<void()>& handler);

    // `timer` identifies the timer, so that it is held at most once.
    void Tick(const void* timer, std::function<void()> tick);

    // Forgets held ticks of a timer that goes away.
    void Forget(const void* timer);

    bool ErrorBoxOpen() const { return error_boxes_open_ > 0; }
    ModalBoxes& Boxes() { return boxes_; }

private:
    void ShowFailure(const std::string& message);
    void RunHeldTicks();

    ModalBoxes& boxes_;
    int error_boxes_open_ = 0;
    std::vector<std::pair<const void*, std::function<void()>>> held_;
};

}  // namespace platform
