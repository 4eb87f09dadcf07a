/*
 * Ties a Qt widget to a named control with a registered handle, and passes state and geometry
 * through to the widget.
 */
#include "platform/widgets/Control.h"

namespace platform {

TControl::TControl(std::string name, Services& services, QWidget* widget)
    : TComponent(std::move(name)), services_(services), widget_(widget), handle_(services.windows.Register(*this)) {
    widget_->setObjectName(QString::fromStdString(Name()));
}

TControl::~TControl() {
    // Unregistered first, so that the handle no longer leads to a control whose widget is gone.
    services_.windows.Unregister(handle_);
    delete widget_.data();  // null when its parent went first
}

bool TControl::Enabled() const { return widget_->isEnabled(); }
void TControl::SetEnabled(bool enabled) { widget_->setEnabled(enabled); }
// Also false while a parent is hidden.
bool TControl::Visible() const { return widget_->isVisible(); }
void TControl::SetBounds(int left, int top, int width, int height) { widget_->setGeometry(left, top, width, height); }
int TControl::Left() const { return widget_->x(); }
int TControl::Top() const { return widget_->y(); }
int TControl::Width() const { return widget_->width(); }
int TControl::Height() const { return widget_->height(); }

}  // namespace platform
