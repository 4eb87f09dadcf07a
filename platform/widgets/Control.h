#pragma once
#include <QPointer>
#include <QWidget>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/WindowRegistry.h"
#include "platform/widgets/Services.h"

namespace platform {

// A visible control: a Qt widget that carries the control's name as its object name, and a
// window handle in the registry for as long as it exists.
class TControl : public TComponent, public Window {
public:
    TControl(std::string name, Services& services, QWidget* widget);
    ~TControl() override;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    WindowHandle Handle() const { return handle_; }
    QWidget* Widget() const { return widget_; }

    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Visible() const;
    void SetBounds(int left, int top, int width, int height);
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    int TabOrder() const { return tab_order_; }
    void SetTabOrder(int order) { tab_order_ = order; }

protected:
    Services& services_;

private:
    QPointer<QWidget> widget_;
    WindowHandle handle_;
    int tab_order_ = -1;
};

}  // namespace platform
