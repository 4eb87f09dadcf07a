/*
 * Hands out integer handles for windows it does not own and delivers messages by a direct call on
 * the caller's stack. A registered window must outlive its entry, since the map holds a bare
 * pointer.
 */
#include "platform/core/WindowRegistry.h"

namespace platform {

LRESULT Window::WindowProc(unsigned, WPARAM, LPARAM) { return 0; }

WindowHandle WindowRegistry::Register(Window& window) {
    const WindowHandle handle = next_;
    next_ += 4;
    windows_[handle] = &window;
    return handle;
}

void WindowRegistry::Unregister(WindowHandle handle) { windows_.erase(handle); }

bool WindowRegistry::IsWindow(WindowHandle handle) const { return windows_.count(handle) != 0; }

Window* WindowRegistry::Find(WindowHandle handle) const {
    const auto it = windows_.find(handle);
    return it == windows_.end() ? nullptr : it->second;
}

LRESULT WindowRegistry::SendMessageA(WindowHandle handle, unsigned message, WPARAM wparam, LPARAM lparam) {
    Window* window = Find(handle);
    if (!window) return 0;
    // The window pointer is already held here, so an observer must not destroy the window.
    if (observer_) observer_(handle, message, wparam, lparam);
    return window->WindowProc(message, wparam, lparam);
}

}  // namespace platform
