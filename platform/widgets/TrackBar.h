#pragma once
#include <string>

#include "platform/widgets/Control.h"

class QSlider;

namespace platform {

// A horizontal slider with a tick mark below every value. OnChange comes whenever the position
// changes, by the user or by a setter, and never for a set to the position it has. A setter
// raises it directly, so an exception goes back to the caller; a user's move raises it through
// the event dispatch.
class TTrackBar : public TControl {
public:
    TTrackBar(std::string name, Services& services, QWidget* parent);
    int Min() const;
    int Max() const;
    int Position() const;
    void SetMin(int value);
    void SetMax(int value);
    void SetPosition(int value);
    TNotifyEvent OnChange;

private:
    template <class Change>
    void SetQuietly(Change change);
    QSlider* slider_;
};

}  // namespace platform
