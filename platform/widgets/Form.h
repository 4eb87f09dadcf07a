#pragma once
#include <functional>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/WindowRegistry.h"
#include "platform/widgets/Services.h"

class QWidget;

namespace platform {

// A top-level window. Its controls are children of its client area and keep their place and
// size when the window is resized.
class TForm : public TComponent, public Window {
public:
    TForm(std::string name, Services& services);
    ~TForm() override;
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    QWidget* Client() const;
    WindowHandle Handle() const { return handle_; }
    Services& services() { return services_; }

    std::string Caption() const;
    void SetCaption(const std::string& caption);
    // Outer place and size, title bar and frame included, as the window manager allows.
    void SetOuterBounds(int left, int top, int width, int height);
    void Show();
    // Closes the window, as its title-bar button does.
    void Close();

    // Runs once the window has closed, whichever way.
    std::function<void()> OnClosed;

protected:
    Services& services_;

private:
    class Frame;
    Frame* frame_;
    WindowHandle handle_;
};

}  // namespace platform
