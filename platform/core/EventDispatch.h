#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/ErrorBoxListener.h"
#include "platform/core/ModalBoxes.h"

namespace platform {

// The one place where events reach handlers. An exception that escapes a handler ends that
// handler, is shown by the standard exception display, and the program goes on.
//
// A tick that falls due while an error box is open is dropped, so a failing timer cannot pile
// up boxes. When the last box closes, the listeners hear of it: the window timers then count
// their interval afresh and keep quiet for a while (ErrorBoxListener.h), so that a person can
// act between two boxes. Other modal dialogs do not hold ticks back.
class EventDispatch {
public:
    explicit EventDispatch(ModalBoxes& boxes) : boxes_(boxes) {}
    EventDispatch(const EventDispatch&) = delete;
    EventDispatch& operator=(const EventDispatch&) = delete;

    void Run(const std::function<void()>& handler);

    // A timer's tick: run as a handler, or dropped while an error box is open.
    void Tick(const std::function<void()>& tick);

    // A listener stays registered until it is removed; it must be removed before it goes away.
    void AddListener(ErrorBoxListener& listener);
    void RemoveListener(ErrorBoxListener& listener);

    bool ErrorBoxOpen() const { return error_boxes_open_ > 0; }
    ModalBoxes& Boxes() { return boxes_; }

private:
    void ShowFailure(const std::string& message);

    ModalBoxes& boxes_;
    int error_boxes_open_ = 0;
    std::vector<ErrorBoxListener*> listeners_;
};

}  // namespace platform
