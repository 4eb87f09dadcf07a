#pragma once
// The activity window: beside the main window, how much each camera changed and when, the
// last masks at the sliders' thresholds, and the change events.

#include <QWidget>
#include <array>

#include "platform/graphics/Bitmap.h"

namespace activity {

class ActivityMonitor;
class CameraBox;
class EventList;
class EventOptions;
class FolderChooser;
class StripChart;

class ActivityWindow : public QWidget {
    Q_OBJECT
public:
    ActivityWindow(ActivityMonitor& monitor, FolderChooser& chooser);

    // A camera's tick has been taken in: its numbers and its preview at once, the chart, the
    // list and the pictures' status once for both cameras, before the paint. mask is the
    // tick's own, when there is one: the preview at the tick's threshold.
    void TickTaken(int camera, const platform::TBitmap* mask = nullptr);
    // The camera's slider moved.
    void ThresholdMoved(int camera, int threshold);

    CameraBox* Camera(int camera) const { return cameras_.at(static_cast<std::size_t>(camera - 1)); }
    StripChart* Chart() const { return chart_; }
    EventList* Events() const { return events_; }
    EventOptions* Options() const { return options_; }

private:
    ActivityMonitor& monitor_;
    std::array<CameraBox*, 2> cameras_{};
    StripChart* chart_;
    EventList* events_;
    EventOptions* options_;
    bool refresh_posted_ = false;
};

}  // namespace activity
