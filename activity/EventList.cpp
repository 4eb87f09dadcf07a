#include "activity/EventList.h"

#include <QAbstractItemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QImage>
#include <QPixmap>
#include <algorithm>

#include "activity/ActivityMonitor.h"
#include "activity/TimeText.h"
#include "activity/Thumbnail.h"

namespace activity {
namespace {

// Frame and mask side by side, each w x h, with a clear gap. The opaque thumbnails are sampled
// straight into their places: a painter would blend each pixel.
QPixmap SideBySide(const ChangeEvent& event, int w, int h) {
    QImage both(2 * w + 4, h, QImage::Format_ARGB32_Premultiplied);
    both.fill(Qt::transparent);
    if (event.frame) ThumbnailInto(*event.frame, both, 0, w, h);
    if (event.mask) ThumbnailInto(*event.mask, both, w + 4, w, h);
    return QPixmap::fromImage(std::move(both));
}

QString Line(const ChangeEvent& event) {
    return EventList::tr("%1  camera %2  %3 %")
        .arg(QString::fromStdString(ClockText(event.unix_ms)))
        .arg(event.camera)
        .arg(event.percent, 0, 'f', 2);
}

}  // namespace

EventList::EventList(const ActivityMonitor& monitor, QWidget* parent)
    : QWidget(parent), monitor_(monitor), list_(new QListWidget(this)), large_(new QLabel(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    list_->setIconSize(QSize(2 * 64 + 4, 48));
    // Every row is a thumbnail pair and one line of text: laying out the first lays out all,
    // where a new row on top would otherwise have each row measured again.
    list_->setUniformItemSizes(true);
    list_->setAccessibleName(tr("Change events"));
    large_->setFixedSize(2 * 240 + 4, 180);
    large_->setAlignment(Qt::AlignCenter);
    large_->setText(tr("Click an event to see it larger"));
    large_->setAccessibleName(tr("Selected event"));
    row->addWidget(list_, 1);
    row->addWidget(large_);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int r) { ShowLarge(r); });
    Refresh();
}

void EventList::Refresh() {
    const auto& events = monitor_.Events();
    const std::size_t fresh = std::min(monitor_.EventsSeen() - shown_, events.size());
    shown_ = monitor_.EventsSeen();
    for (std::size_t i = fresh; i-- > 0;) {
        auto* item = new QListWidgetItem(QIcon(SideBySide(events[i], 64, 48)), Line(events[i]));
        list_->insertItem(0, item);
        // Every row has the first one's size: given to each, the list measures no row again.
        if (row_size_.isEmpty()) row_size_ = list_->sizeHintForIndex(list_->model()->index(0, 0));
        item->setSizeHint(row_size_);
    }
    while (static_cast<std::size_t>(list_->count()) > events.size()) delete list_->takeItem(list_->count() - 1);
    list_->setAccessibleDescription(events.empty() ? tr("no events")
                                                   : tr("%n events, newest %1", nullptr, int(events.size())).arg(Line(events.front())));
}

void EventList::ShowLarge(int row) {
    const auto& events = monitor_.Events();
    if (row < 0 || static_cast<std::size_t>(row) >= events.size()) return;
    large_->setPixmap(SideBySide(events[static_cast<std::size_t>(row)], 240, 180));
    large_->setAccessibleDescription(Line(events[static_cast<std::size_t>(row)]));
}

}  // namespace activity
