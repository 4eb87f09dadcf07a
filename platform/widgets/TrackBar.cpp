/*
 * Wraps a horizontal QSlider, from 0 to 10 at first, whose position changes are reported by two
 * paths. A user's move arrives as Qt's signal; the setters block that signal and call OnChange
 * themselves.
 */
#include "platform/widgets/TrackBar.h"

#include <QSignalBlocker>
#include <QSlider>

namespace platform {

TTrackBar::TTrackBar(std::string name, Services& services, QWidget* parent)
    : TControl(std::move(name), services, new QSlider(Qt::Horizontal, parent)),
      slider_(static_cast<QSlider*>(Widget())) {
    slider_->setRange(0, 10);
    slider_->setTickPosition(QSlider::TicksBelow);
    slider_->setTickInterval(1);
    slider_->setSingleStep(1);
    slider_->setPageStep(2);
    slider_->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(slider_, &QSlider::valueChanged, [this](int) {
        services_.dispatch.Run([this] {
            if (OnChange) OnChange(this);
        });
    });
}

int TTrackBar::Min() const { return slider_->minimum(); }
int TTrackBar::Max() const { return slider_->maximum(); }
int TTrackBar::Position() const { return slider_->value(); }

// Comparing the value before and after also catches a move caused by a new limit: at position 8,
// SetMax(5) pulls the slider to 5 and OnChange comes once, while at position 3 it does not come.
template <class Change>
void TTrackBar::SetQuietly(Change change) {
    const int before = slider_->value();
    {
        // The inner scope lifts the block before OnChange runs, so the handler finds the slider's
        // signals on again.
        const QSignalBlocker quiet(slider_);
        change();
    }
    if (slider_->value() != before && OnChange) OnChange(this);
}

void TTrackBar::SetMin(int value) {
    SetQuietly([&] { slider_->setMinimum(value); });
}
void TTrackBar::SetMax(int value) {
    SetQuietly([&] { slider_->setMaximum(value); });
}
void TTrackBar::SetPosition(int value) {
    SetQuietly([&] { slider_->setValue(value); });
}

}  // namespace platform
