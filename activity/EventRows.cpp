/*
 * Mirrors the monitor's events as list rows and makes each row's text and picture on first use.
 * TakeIn brings the rows in step with the monitor's list, Line and Picture fill a row's caches
 * when asked, and UseLook empties the pictures when the font or colours change. Views get the text
 * through data, but the pictures only through Picture.
 */
#include "activity/EventRows.h"

#include <QCoreApplication>

#include "activity/Thumbnail.h"
#include "activity/TimeText.h"

namespace activity {

QString EventLine(const ChangeEvent& event) {
    // One pass over the pattern for all three, where an arg() each reads it again.
    return QCoreApplication::translate("activity::EventList", "%1  camera %2  %3 %")
        .arg(QString::fromStdString(ClockText(event.unix_ms)), QString::number(event.camera),
             QString::number(event.percent, 'f', 2));
}

void EventRows::TakeIn(const std::deque<ChangeEvent>& events, std::size_t fresh) {
    if (fresh > 0) {
        beginInsertRows({}, 0, static_cast<int>(fresh) - 1);
        // Runs from the oldest new event to the newest, each put on top: with fresh at 2,
        // events[1] goes in first and events[0] ends as row 0.
        for (std::size_t i = fresh; i-- > 0;) rows_.push_front(Row{events[i], {}, {}});
        endInsertRows();
    }
    // If the list stays at 100 events and 2 are fresh, the rows grow to 102 and then lose 100 and
    // 101.
    if (rows_.size() > events.size()) {
        beginRemoveRows({}, static_cast<int>(events.size()), static_cast<int>(rows_.size()) - 1);
        rows_.resize(events.size());
        endRemoveRows();
    }
}

void EventRows::UseLook(const QFont& font, QColor text, QColor base) {
    text_pieces_.UseLook(font, text, base);
    base_ = base;
    // The lines are kept, since their text does not depend on the look.
    for (const Row& row : rows_) row.picture = QImage();
    if (!rows_.empty()) emit dataChanged(index(0), index(rowCount() - 1), {Qt::DecorationRole});
}

int EventRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(rows_.size()); }

QVariant EventRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return Line(index.row());
    return {};
}

// The reference outlives rows added on top or dropped from the bottom, until this row itself is
// dropped.
const QString& EventRows::Line(int row) const {
    const Row& r = rows_.at(static_cast<std::size_t>(row));
    if (r.line.isEmpty()) r.line = EventLine(r.event);
    return r.line;
}

const QImage& EventRows::Picture(int row) const {
    const Row& r = rows_.at(static_cast<std::size_t>(row));
    if (!r.picture.isNull()) return r.picture;
    // Opaque, so that painting it is a copy rather than a blend; the thumbnails are sampled
    // straight into their places and the text copied in from its pieces.
    const TextPieces::Line line = text_pieces_.Cut(Line(row));
    // With kGap at 4, the mask starts at kThumbWidth + 4 and the text at 2 * kThumbWidth + 8.
    QImage picture(kThumbsWidth + kGap + TextPieces::Width(line), kThumbHeight, QImage::Format_RGB32);
    picture.fill(base_);
    // Without a frame, its place keeps the base colour.
    if (r.event.frame) ThumbnailInto(*r.event.frame, picture, 0, kThumbWidth, kThumbHeight);
    ThumbnailInto(r.event.mask, picture, kThumbWidth + kGap);
    TextPieces::Draw(line, picture, kThumbsWidth + kGap);
    r.picture = std::move(picture);
    return r.picture;
}

}  // namespace activity
