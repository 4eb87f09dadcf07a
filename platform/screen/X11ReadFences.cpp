#include "platform/screen/X11ReadFences.h"

#include <xcb/xcbext.h>

#include <cstdlib>

namespace platform {

std::uint32_t X11ReadFences::Send() {
    const std::uint32_t fence = xcb_get_input_focus(c_).sequence;
    fences_.push_back(fence);
    return fence;
}

void X11ReadFences::TakeUntilRead(ServerReading& reading) {
    // The server answers in order: its fence and every one before it are taken.
    const auto not_after_mark = [&](std::uint32_t fence) { return static_cast<std::int32_t>(fence - reading.read_mark) <= 0; };
    while (!fences_.empty() && not_after_mark(fences_.front())) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        // Long since answered at any frame rate a person watches; waited for only when the
        // server lags frames behind.
        if (!xcb_poll_for_reply(c_, fences_.front(), &reply, &error)) {
            reply = xcb_wait_for_reply(c_, fences_.front(), &error);
        }
        std::free(reply);
        std::free(error);
        fences_.pop_front();
    }
    reading.pending = false;
    reading.fenced = false;
}

void X11ReadFences::Discard() {
    for (const std::uint32_t fence : fences_) xcb_discard_reply(c_, fence);
    fences_.clear();
}

}  // namespace platform
