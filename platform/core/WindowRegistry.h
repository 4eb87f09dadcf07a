#pragma once
#include <cstdint>
#include <functional>
#include <map>

namespace platform {

using WindowHandle = std::uintptr_t;  // 0 names no window
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// Anything that can be addressed by a window handle and sent a message.
class Window {
public:
    virtual ~Window() = default;
    virtual LRESULT WindowProc(unsigned message, WPARAM wparam, LPARAM lparam);
};

// Handles of every live window. Handles are never reused, so a stale one stays dead.
class WindowRegistry {
public:
    WindowHandle Register(Window& window);
    void Unregister(WindowHandle handle);

    bool IsWindow(WindowHandle handle) const;
    Window* Find(WindowHandle handle) const;

    // A synchronous call of the window's message handler; 0 when the handle names no window.
    LRESULT SendMessageA(WindowHandle handle, unsigned message, WPARAM wparam, LPARAM lparam);

    // Sees every message sent to a live window, before the window handles it; for tracing.
    using SendObserver = std::function<void(WindowHandle, unsigned, WPARAM, LPARAM)>;
    void Observe(SendObserver observer) { observer_ = std::move(observer); }

private:
    SendObserver observer_;
    WindowHandle next_ = 0x100;
    std::map<WindowHandle, Window*> windows_;
};

}  // namespace platform
