#include "activity/ActivityWindow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "activity/ActivityMonitor.h"
#include "activity/CameraBox.h"
#include "activity/EventList.h"
#include "activity/EventOptions.h"
#include "activity/StripChart.h"

namespace activity {

ActivityWindow::ActivityWindow(ActivityMonitor& monitor, FolderChooser& chooser)
    : QWidget(nullptr, Qt::Window),
      monitor_(monitor),
      chart_(new StripChart(monitor, this)),
      events_(new EventList(monitor, this)),
      options_(new EventOptions(monitor, chooser, this)) {
    setWindowTitle(tr("changecam activity"));
    setObjectName(QStringLiteral("Activity"));
    auto* column = new QVBoxLayout(this);
    auto* cameras = new QHBoxLayout;
    for (int camera = 1; camera <= 2; ++camera) {
        cameras_[static_cast<std::size_t>(camera - 1)] = new CameraBox(camera, monitor, this);
        cameras->addWidget(Camera(camera));
    }
    column->addLayout(cameras);
    column->addWidget(chart_, 1);
    column->addWidget(events_);
    column->addWidget(options_);
    resize(960, 860);
}

void ActivityWindow::TickTaken(int camera, const platform::TBitmap* mask) {
    Camera(camera)->ShowTick();
    if (mask) {
        Camera(camera)->ShowTickMask(*mask);
    } else {
        Camera(camera)->ShowPreview(monitor_.Camera(camera).threshold);
    }
    // The chart, the list and the pictures' status show both cameras: refreshed once, after
    // both cameras' ticks are in, by a call posted ahead of the paint they cause (Qt posts
    // paints at low priority).
    if (refresh_posted_) return;
    refresh_posted_ = true;
    QMetaObject::invokeMethod(this, [this] {
        refresh_posted_ = false;
        chart_->Refresh();
        events_->Refresh();
        options_->RefreshStatus();
    }, Qt::QueuedConnection);
}

void ActivityWindow::ThresholdMoved(int camera, int threshold) { Camera(camera)->ShowPreview(threshold); }

}  // namespace activity
