#pragma once
// Paints a row of the event list from the row's kept picture: one copy of pixels a row, where
// the style's item painting lays out and draws the text and the icon again at every paint.
// A selected row is drawn on the style's highlight, its text in the highlight's colour.

#include <QAbstractItemDelegate>
#include <QFont>

namespace activity {

class EventRows;

class EventRowDelegate : public QAbstractItemDelegate {
    Q_OBJECT
public:
    // A row's margin above and below its thumbnails.
    static constexpr int kMargin = 2;

    EventRowDelegate(const EventRows& rows, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const EventRows& rows_;
    mutable QFont width_font_;  // the font width_ was measured in
    mutable int width_ = 0;     // of the widest line of text
};

}  // namespace activity
