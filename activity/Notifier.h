#pragma once
// The seam to the desktop's notifications.

namespace activity {

class Notifier {
public:
    virtual ~Notifier() = default;
    // Says that percent of camera's picture changed; never waits for the desktop to answer.
    virtual void NotifyChange(int camera, double percent) = 0;
};

}  // namespace activity
