#include "activity/EventList.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <algorithm>

#include "activity/ActivityMonitor.h"
#include "activity/EventRowDelegate.h"
#include "activity/EventRows.h"
#include "activity/EventStrip.h"
#include "activity/PreviewMask.h"
#include "activity/Thumbnail.h"

namespace activity {
namespace {

// Frame and mask side by side, each w x h, with a clear gap. The opaque thumbnails are sampled
// straight into their places: a painter would blend each pixel.
QPixmap SideBySide(const ChangeEvent& event, int w, int h) {
    QImage both(2 * w + 4, h, QImage::Format_ARGB32_Premultiplied);
    both.fill(Qt::transparent);
    if (event.frame) ThumbnailInto(*event.frame, both, 0, w, h);
    if (event.frame && event.background) {
        // The tick's mask made again from what it was made of: the event kept only its bits.
        platform::TBitmap mask;
        PreviewMask(*event.frame, *event.background, event.threshold, mask);
        ThumbnailInto(mask, both, w + 4, w, h);
    }
    return QPixmap::fromImage(std::move(both));
}

}  // namespace

EventList::EventList(const ActivityMonitor& monitor, QWidget* parent)
    : QWidget(parent), monitor_(monitor), rows_(new EventRows(this)), list_(new EventStrip(this)), large_(new QLabel(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The delegate before the model: the strip measures its rows by it.
    list_->setItemDelegate(new EventRowDelegate(*rows_, list_));
    list_->setModel(rows_);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setAccessibleName(tr("Change events"));
    large_->setFixedSize(2 * 240 + 4, 180);
    large_->setAlignment(Qt::AlignCenter);
    large_->setText(tr("Click an event to see it larger"));
    large_->setAccessibleName(tr("Selected event"));
    row->addWidget(list_, 1);
    row->addWidget(large_);
    // The current row follows its event as new ones come in on top: the large view changes
    // only when the user picks another.
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { ShowLarge(current.row()); });
    UseLook();
    Refresh();
}

void EventList::Refresh() {
    const auto& events = monitor_.Events();
    const std::size_t fresh = std::min(monitor_.EventsSeen() - shown_, events.size());
    shown_ = monitor_.EventsSeen();
    rows_->TakeIn(events, fresh);
    list_->setAccessibleDescription(events.empty() ? tr("no events")
                                                   : tr("%n events, newest %1", nullptr, int(events.size())).arg(rows_->Line(0)));
}

void EventList::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        UseLook();
    }
}

void EventList::UseLook() {
    rows_->UseLook(list_->font(), list_->palette().color(QPalette::Text), list_->palette().color(QPalette::Base));
}

void EventList::ShowLarge(int row) {
    if (row < 0 || row >= rows_->rowCount()) return;
    large_->setPixmap(SideBySide(rows_->Event(row), 240, 180));
    large_->setAccessibleDescription(rows_->Line(row));
}

}  // namespace activity
