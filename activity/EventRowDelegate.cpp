#include "activity/EventRowDelegate.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

#include "activity/EventRows.h"

namespace activity {

EventRowDelegate::EventRowDelegate(const EventRows& rows, QObject* parent) : QAbstractItemDelegate(parent), rows_(rows) {}

void EventRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QImage& picture = rows_.Picture(index.row());
    const QPoint at = option.rect.topLeft() + QPoint(kMargin, kMargin);
    if (!(option.state & QStyle::State_Selected)) {
        painter->drawImage(at, picture);
        return;
    }
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, option.widget);
    painter->drawImage(at, picture, QRect(0, 0, EventRows::kThumbsWidth, EventRows::kThumbHeight));
    painter->setPen(option.palette.color(QPalette::Active, QPalette::HighlightedText));
    QFont font = option.font;
    font.setHintingPreference(QFont::PreferFullHinting);  // as the rows' pictures are drawn
    painter->setFont(font);
    painter->drawText(QRect(at.x() + EventRows::kThumbsWidth + EventRows::kGap, at.y(), option.rect.width(), EventRows::kThumbHeight),
                      Qt::AlignLeft | Qt::AlignVCenter, rows_.Line(index.row()));
}

QSize EventRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // One size for every row, whatever its text: the list lays its rows out from the first
    // row's size, and a size that changed with the newest row would lay them out and repaint
    // the scroll bars at every event.
    if (width_font_ != option.font || width_ == 0) {
        ChangeEvent widest;
        widest.unix_ms = 0;
        widest.percent = 100;
        width_ = option.fontMetrics.horizontalAdvance(EventLine(widest)) + option.fontMetrics.averageCharWidth();
        width_font_ = option.font;
    }
    return {EventRows::kThumbsWidth + EventRows::kGap + width_ + 2 * kMargin, EventRows::kThumbHeight + 2 * kMargin};
}

}  // namespace activity
